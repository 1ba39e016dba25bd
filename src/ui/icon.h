#pragma once
// Material icons (the rounded set, by ligature name) as labels and buttons, and the names
// screen readers read for controls that show only a picture.

#include "src/ui/color.h"

#include <optional>
#include <string>

namespace Gtk {
class Button;
class Label;
class Widget;
} // namespace Gtk

namespace qv {

// A label showing one icon at size px; decorative, so screen readers skip it. Without a colour
// it takes the text colour of where it sits.
Gtk::Label* iconLabel(const std::string& name, double px = 24,
                      std::optional<Color> color = std::nullopt);

// The name (and, when given, the description) a screen reader reads for w.
void setAccessibleName(Gtk::Widget& w, const std::string& name,
                       const std::string& description = {});

// A flat round button holding only an icon, at least 48 by 48; the tooltip is also its name.
Gtk::Button* iconButton(const std::string& icon, const std::string& tooltip, const std::string& key,
                        double px = 24);

} // namespace qv
