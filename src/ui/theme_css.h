#pragma once
// Turns a theme into the GTK style sheet that paints the standard widgets.

#include "src/ui/theme.h"

#include <string>

namespace qv {

// Button kinds by style class: plain buttons are outlined keys, "filled" (or
// "suggested-action") and "elevated" keys have a face, "flat" and "text" buttons stay text.
// Text styles are classes named after their role ("headline-small"); cards are ".card",
// dialogs ".dialog".
std::string themeCss(const Theme& theme);

} // namespace qv
