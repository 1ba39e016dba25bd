/*
 * Computes how buttons and cards look from the theme: each button kind's default face, a key's
 * look in a set of states, and a card shadow used only on light themes.
 */
#include "src/ui/depth.h"

#include "src/ui/palette.h"

namespace qv {

std::optional<Color> defaultFace(ButtonKind kind, const Theme& theme) {
    switch (kind) {
    case ButtonKind::filled:
        return theme.scheme.primary;
    case ButtonKind::tonal:
        return theme.scheme.secondaryContainer;
    case ButtonKind::elevated:
        return theme.scheme.surfaceContainerLow;
    case ButtonKind::outlined:
        break;
    }
    return std::nullopt;
}

KeyLook keyBackground(const KeyStates& states, bool hasContent, ButtonKind kind,
                      std::optional<Color> ownFace, const Theme& theme) {
    KeyLook look;
    // A disabled button, or one with no content, is drawn flat: no face, no edge.
    if (states.disabled || !hasContent) {
        look.flat = true;
        return look;
    }
    std::optional<Color> face = ownFace ? ownFace : defaultFace(kind, theme);
    const bool dark = theme.dark();
    // With no face, or one nearly clear (alpha under 0.05), the key falls back to the lowest
    // surface and a neutral edge; a real face gets an edge shaded by -0.14 from it.
    if (!face || face->a < 0.05) {
        look.face = theme.scheme.surfaceContainerLowest;
        look.edge = dark ? shade(look.face, 0.08) : brand::keyEdge;
    } else {
        look.face = *face;
        look.edge = shade(look.face, -0.14);
    }
    if (states.hovered)
        look.face = shade(look.face, dark ? 0.04 : 0.03);
    look.top = shade(look.face, 0.04);
    // When pressed, the key moves down 3 and only 1 of its usual 4 of edge shows, so it looks
    // sunk.
    if (states.pressed) {
        look.offset = 3;
        look.edgeBelow = 1;
    }
    if (states.focused)
        look.focusRing = brand::amber;
    return look;
}

std::vector<BoxShadow> cardShadow(const Theme& theme) {
    if (theme.dark())
        return {};
    return {{brand::deepGreen.withAlpha(0.08), 0, 6, 18, 0}};
}

} // namespace qv
