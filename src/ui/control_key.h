#pragma once
// Stable keys for controls that other code and automation find: the widget name and the
// accessible id carry the same key.

#include <string>

namespace Gtk {
class Widget;
}

namespace qv {

void setControlKey(Gtk::Widget& w, const std::string& key);

} // namespace qv
