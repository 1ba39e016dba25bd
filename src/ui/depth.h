#pragma once
// The depth rules every button and key share: keys sit on a coloured edge and sink when
// pressed; light cards float on a faint deep-green shadow.

#include "src/ui/theme.h"

#include <optional>
#include <vector>

namespace qv {

// A shadow as a designer states it: offset, blur radius and spread in logical pixels.
struct BoxShadow {
    Color color;
    double dx = 0, dy = 0, blur = 0, spread = 0;
    // The Gaussian sigma of a blur radius, as the design tools convert it.
    static double sigmaFor(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }
};

enum class ButtonKind { filled, tonal, outlined, elevated };

struct KeyStates {
    bool disabled = false, hovered = false, pressed = false, focused = false;
};

// How keyBackground paints one button in one set of states.
struct KeyLook {
    bool flat = false; // the content alone: no face, no edge
    Color face;        // bottom of the face gradient
    Color top;         // top of the face gradient
    Color edge;
    double radius = 18;
    double offset = 0;    // how far the key has moved down
    double edgeBelow = 4; // how much edge shows under the key
    std::optional<Color> focusRing;
    double focusWidth = 3;
};

// The face a button of this kind gets from the theme when its own style sets none.
std::optional<Color> defaultFace(ButtonKind kind, const Theme& theme);

// ownFace: the button's own style background, if it sets one.
KeyLook keyBackground(const KeyStates& states, bool hasContent, ButtonKind kind,
                      std::optional<Color> ownFace, const Theme& theme);

// The shadows of light cards; none in the dark theme.
std::vector<BoxShadow> cardShadow(const Theme& theme);

} // namespace qv
