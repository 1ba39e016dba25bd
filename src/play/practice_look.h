#pragma once
// The colours of a practice set's pages that carry meaning, chosen without widgets: the beads
// (answered or still to come) and the feedback panel's tint and ink after a right or a wrong
// answer, each in a light and a dark variant.

#include "src/ui/color.h"

namespace qv {

// A bead: amber once its question is answered, else a neutral grey (darker on a dark theme).
Color beadColour(bool filled, bool dark);
// The feedback panel's background: a green tint after a right answer, a warm amber tint after a
// wrong one.
Color feedbackTint(bool right, bool dark);
// The panel's text on that tint.
Color feedbackInk(bool dark);
// The heading row's icon: green check after a right answer, amber light bulb after a wrong one.
Color feedbackIcon(bool right, bool dark);

// WCAG contrast ratio of two opaque colours (1 … 21).
double contrastRatio(Color a, Color b);

} // namespace qv
