#pragma once
// A line of text under a form field that shows a complaint in the theme's error colour, and
// follows the theme when it changes.

#include <string>

namespace Gtk {
class Label;
class Widget;
} // namespace Gtk

namespace qv {

// A managed, wrapped label in the error colour, hidden while its text is empty.
Gtk::Label* errorLine(const char* key);
// Sets its text; empty hides it.
void setErrorText(Gtk::Label& line, const std::string& text);
// Keeps the widget's text in the theme's error colour (a label, or a button and its label).
void followErrorColour(Gtk::Widget& widget);

} // namespace qv
