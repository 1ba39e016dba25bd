/*
 * Builds a theme's GTK style sheet as one string: a fade on colour changes, the page and text-role
 * fonts, title bars, button keys per kind and state, cards, dialogs, entries and selection. Every
 * number goes through px or a classic-locale stream, so decimals always use a point. Among rules
 * of equal specificity the later one wins, so the plain button rules come before the classed
 * kinds.
 */
#include "src/ui/theme_css.h"

#include "src/ui/depth.h"
#include "src/ui/palette.h"

#include <charconv>
#include <locale>
#include <sstream>

namespace qv {
namespace {

// CSS wants a point for the decimal whatever the desktop's number format: to_chars never
// looks at the locale (printf's "%g" gives "-0,25px" under de_DE, which GTK rejects).
std::string px(double v) {
    // Six significant digits in general format: -0.25 gives "-0.25px", and 1/3 gives "0.333333px".
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, end) + "px";
}

// A stream that writes numbers the same under any global C++ locale.
std::ostringstream cssStream() {
    std::ostringstream o;
    // The classic locale fixes how operator<< writes the numbers that do not go through px.
    o.imbue(std::locale::classic());
    return o;
}

std::string font(const TextStyle& s) {
    auto o = cssStream();
    o << "font-family: \"" << s.family << "\"; font-weight: " << s.weight
      << "; font-size: " << px(s.size) << "; letter-spacing: " << px(s.letterSpacing) << ";";
    return o.str();
}

// One key look as declarations. The edge is a hard box shadow inside a bottom margin, so a
// pressed key trades top margin for edge and keeps its allocation.
std::string keyDecls(const KeyLook& k) {
    auto o = cssStream();
    // A flat key keeps the same 4 px of total vertical margin as a raised one, so switching looks
    // does not move its neighbours.
    if (k.flat) {
        o << "background-image: none; background-color: transparent; box-shadow: none;"
          << " margin: 0 0 4px 0;";
        return o.str();
    }
    // The top and bottom margins always add up to 4 px: an offset of 1 gives "1px 0 3px 0".
    o << "background-color: " << k.face.css() << "; background-image: linear-gradient(to bottom, "
      << k.top.css() << ", " << k.face.css() << "); box-shadow: 0 " << px(k.edgeBelow) << " 0 "
      << k.edge.css() << "; margin: " << px(k.offset) << " 0 " << px(4 - k.offset) << " 0;";
    return o.str();
}

void keyRules(std::ostringstream& o, const std::string& selector, ButtonKind kind, const Theme& t) {
    // Each call writes one selector-and-state line from the look that keyBackground returns for
    // those states.
    auto rule = [&](const std::string& state, KeyStates s) {
        o << selector << state << " { " << keyDecls(keyBackground(s, true, kind, {}, t)) << " }\n";
    };
    rule("", {});
    rule(":hover", {false, true, false, false});
    // Checked buttons look pressed; the selector is repeated because a comma starts a separate
    // selector.
    rule(":active, " + selector + ":checked", {false, false, true, false});
    rule(":hover:active", {false, true, true, false});
    rule(":disabled", {true, false, false, false});
    // Focus shows as a 3 px amber outline rather than as a change of face.
    o << selector << ":focus { outline-color: " << brand::amber.css()
      << "; outline-style: solid; outline-width: 3px; outline-offset: 0;"
         " -gtk-outline-radius: 18px; }\n";
}

} // namespace

std::string themeCss(const Theme& t) {
    const ColorScheme& s = t.scheme;
    auto o = cssStream();
    // Colours fade over 200 ms when a provider is swapped or a widget changes state.
    o << "* { transition-property: color, background-color, border-color, background-image;"
         " transition-duration: 200ms; transition-timing-function: ease-out; }\n";
    o << "window, .background { background-color: " << t.background.css()
      << "; color: " << s.onSurface.css() << "; " << font(t.style(TextRole::bodyMedium)) << " }\n";
    for (int i = 0; i < kTextRoles; ++i)
        o << "." << textRoleClass(TextRole(i)) << " { " << font(t.text[i]) << " }\n";
    o << ".ink { color: " << (t.colors ? t.colors->ink : s.onSurface).css() << "; }\n";
    o << ".on-surface-variant { color: " << s.onSurfaceVariant.css() << "; }\n";

    // Title bars.
    o << "headerbar, .titlebar { background-image: none; background-color: "
      << t.appBarBackground.css() << "; color: " << t.appBarForeground.css()
      << "; border: none; box-shadow: none; }\n";
    o << "headerbar .title, .titlebar .title { " << font(t.appBarTitle)
      << " color: " << t.appBarForeground.css() << "; }\n";

    // Buttons: every key shares the shape; the kinds differ in face and text colour.
    const ButtonShape& b = t.filledButton;
    // Padding adds 24 px on each side, so min-width takes 48 off to keep the key's total width at
    // the shape's minimum.
    o << "button { min-width: " << px(b.minWidth - 48) << "; min-height: " << px(b.minHeight)
      << "; padding: 0 24px; border: none; border-radius: " << px(b.radius) << "; "
      << font(t.style(TextRole::labelLarge)) << " font-size: " << px(b.labelSize)
      << "; color: " << s.primary.css() << "; text-shadow: none; -gtk-icon-shadow: none; }\n";
    o << "button label { color: inherit; }\n";
    // Plain buttons get the outlined look; the classed kinds that follow override it.
    keyRules(o, "button", ButtonKind::outlined, t);
    keyRules(o, "button.elevated", ButtonKind::elevated, t);
    keyRules(o, "button.filled", ButtonKind::filled, t);
    keyRules(o, "button.suggested-action", ButtonKind::filled, t);
    o << "button.filled, button.suggested-action { color: " << s.onPrimary.css() << "; }\n";
    keyRules(o, "button.tonal", ButtonKind::tonal, t);
    o << "button.tonal { color: " << s.onSecondaryContainer.css() << "; }\n";
    o << "button.elevated { border-radius: " << px(t.elevatedButton.radius) << "; }\n";
    o << "button:disabled { color: " << s.onSurface.withAlpha(0.38).css() << "; }\n";
    // Flat and text buttons drop the key face and the edge margin in every state.
    o << "button.flat, button.text, button.flat:hover, button.text:hover, button.flat:active,"
         " button.text:active { background-image: none; background-color: transparent;"
         " box-shadow: none; margin: 0; min-height: 40px; padding: 0 12px; }\n";

    // Cards and dialogs.
    o << ".card { background-color: " << t.cardColor.css()
      << "; border-radius: " << px(t.cardRadius) << "; border: none; box-shadow: ";
    auto shadows = cardShadow(t);
    // With no card shadows this writes none; otherwise each shadow becomes "dx dy blur spread
    // colour", joined by commas.
    if (shadows.empty())
        o << "none";
    for (size_t i = 0; i < shadows.size(); ++i)
        o << (i ? ", " : "") << px(shadows[i].dx) << " " << px(shadows[i].dy) << " "
          << px(shadows[i].blur) << " " << px(shadows[i].spread) << " " << shadows[i].color.css();
    o << "; }\n";
    o << ".dialog, dialog .dialog-vbox { background-color: " << s.surfaceContainerHigh.css()
      << "; border-radius: " << px(t.dialogRadius) << "; }\n";

    // Text entry and selection follow the scheme too.
    o << "entry { background-color: " << s.surfaceContainerLowest.css()
      << "; color: " << s.onSurface.css() << "; border-color: " << s.outline.css()
      << "; border-radius: 14px; min-height: 44px; }\n";
    o << "selection, *:selected { background-color: " << s.primaryContainer.css()
      << "; color: " << s.onPrimaryContainer.css() << "; }\n";
    return o.str();
}

} // namespace qv
