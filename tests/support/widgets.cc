/*
 * Finds widgets by their GTK name through a depth-first walk that also reaches internal children,
 * and drives them as input would: click emits a button's clicked signal or runs an accessible
 * action, typeText inserts one character at a time, and pressKey builds key press and release
 * events for the toplevel's window and dispatches them at once through GTK's event handler.
 * Failures are reported through gtest, and requireByKey also throws.
 */
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <stdexcept>

namespace qv::testing {

namespace {

// Pre-order walk: f sees a widget before its children, and the first true result stops the whole
// walk, so findByKey returns the first match in tree order.
bool visit(Gtk::Widget& w, const std::function<bool(Gtk::Widget&)>& f) {
    if (f(w))
        return true;
    if (auto* container = dynamic_cast<Gtk::Container*>(&w)) {
        // forall also reaches internal children (a button's label, a dialog's action area).
        std::vector<Gtk::Widget*> children;
        gtk_container_forall(
            container->gobj(),
            [](GtkWidget* child, gpointer out) {
                static_cast<std::vector<Gtk::Widget*>*>(out)->push_back(Glib::wrap(child));
            },
            &children);
        for (Gtk::Widget* child : children)
            if (child && visit(*child, f))
                return true;
    }
    return false;
}

} // namespace

Gtk::Widget* findByKey(Gtk::Widget& root, const std::string& key) {
    Gtk::Widget* found = nullptr;
    visit(root, [&](Gtk::Widget& w) {
        if (w.get_name() != key)
            return false;
        found = &w;
        return true;
    });
    return found;
}

std::vector<Gtk::Widget*> findAllByKey(Gtk::Widget& root, const std::string& prefix) {
    std::vector<Gtk::Widget*> found;
    visit(root, [&](Gtk::Widget& w) {
        // rfind from position 0 tests only for a prefix, so an empty prefix takes every widget;
        // returning false keeps the walk going.
        if (w.get_name().raw().rfind(prefix, 0) == 0)
            found.push_back(&w);
        return false;
    });
    return found;
}

Gtk::Widget& requireByKey(Gtk::Widget& root, const std::string& key) {
    Gtk::Widget* w = findByKey(root, key);
    if (!w) {
        // ADD_FAILURE marks the test failed, and the throw ends the caller, since there is no
        // widget to return.
        ADD_FAILURE() << "no control with the key \"" << key << "\"";
        throw std::runtime_error("no control with the key " + key);
    }
    return *w;
}

void click(Gtk::Widget& widget) {
    // EXPECT rather than ASSERT: a hidden or insensitive control is reported but still activated.
    EXPECT_TRUE(widget.is_visible()) << widget.get_name() << " is not visible";
    EXPECT_TRUE(widget.is_sensitive()) << widget.get_name() << " is not sensitive";
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) {
        button->clicked();
        return;
    }
    // Widgets that are not buttons use their first accessible action when they have one, else
    // mnemonic activation.
    AtkObject* accessible = gtk_widget_get_accessible(widget.gobj());
    if (accessible && ATK_IS_ACTION(accessible) &&
        atk_action_get_n_actions(ATK_ACTION(accessible)) > 0) {
        atk_action_do_action(ATK_ACTION(accessible), 0);
        return;
    }
    widget.mnemonic_activate(false);
}

void typeText(Gtk::Widget& widget, const std::string& text) {
    auto* entry = dynamic_cast<Gtk::Entry*>(&widget);
    ASSERT_TRUE(entry) << widget.get_name() << " is not a text entry";
    entry->set_text("");
    // Each character goes in as its own insertion at position, which insert_text moves past what
    // it added, so handlers see the text grow one character at a time.
    int position = 0;
    for (gunichar c : Glib::ustring(text)) {
        Glib::ustring one(1, c);
        entry->insert_text(one, -1, position);
    }
}

void pressKey(Gtk::Widget& widget, guint keyval, GdkModifierType state) {
    Gtk::Widget* top = widget.get_toplevel();
    ASSERT_TRUE(top && top->get_is_toplevel()) << "the widget is not in a window";
    if (widget.get_can_focus())
        widget.grab_focus();
    GdkWindow* window = top->get_window() ? top->get_window()->gobj() : nullptr;
    ASSERT_TRUE(window) << "the window is not realized";
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // gdk_event_free releases the event's window, so the event takes its own reference.
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = state;
        event->key.keyval = keyval;
        GdkKeymapKey* keys = nullptr;
        gint n = 0;
        if (gdk_keymap_get_entries_for_keyval(
                gdk_keymap_get_for_display(gdk_window_get_display(window)), keyval, &keys, &n) &&
            n > 0) {
            // Keycode and group come from the first keymap entry for keyval; with none they stay
            // zero.
            event->key.hardware_keycode = keys[0].keycode;
            event->key.group = keys[0].group;
        }
        g_free(keys);
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
        gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

std::string textOf(Gtk::Widget& widget) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget))
        return label->get_text();
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget))
        return button->get_label();
    return {};
}

} // namespace qv::testing
