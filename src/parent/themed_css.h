#pragma once
// A widget's own style sheet worked out from the theme in force, reloaded when the theme
// changes (day to night), so colours given in code follow the theme like the global ones.

#include <functional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv {

struct Theme;

// css: the rules for the widget (its own node is "*"), given the theme in force.
void themedCss(Gtk::Widget& widget, std::function<std::string(const Theme&)> css);

} // namespace qv
