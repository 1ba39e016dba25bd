#pragma once
// Driving widgets in tests as a person would: find a control by its key, press it, type into
// it, send it keys, and pump the main loop until something shows.

#include <gdk/gdkkeysyms.h>
#include <gtkmm/widget.h>

#include <string>
#include <vector>

namespace qv::testing {

// The first widget at or below root whose control key is key; null when there is none.
Gtk::Widget* findByKey(Gtk::Widget& root, const std::string& key);
// Every widget at or below root whose control key starts with prefix, in tree order.
std::vector<Gtk::Widget*> findAllByKey(Gtk::Widget& root, const std::string& prefix);
// findByKey that fails the test (and throws) when nothing has the key.
Gtk::Widget& requireByKey(Gtk::Widget& root, const std::string& key);

// Activates a control as a click would: a button's "clicked", else the widget's default
// accessible action. The widget must be visible and sensitive (asserted).
void click(Gtk::Widget& widget);
// Replaces an entry's text as typing would (one insertion per character).
void typeText(Gtk::Widget& entry, const std::string& text);
// Sends a key press and release to the widget's toplevel window, as the keyboard would, with
// the widget focused first.
void pressKey(Gtk::Widget& widget, guint keyval, GdkModifierType state = GdkModifierType(0));
// The text a label (or a button's label) shows; empty for other widgets.
std::string textOf(Gtk::Widget& widget);

} // namespace qv::testing
