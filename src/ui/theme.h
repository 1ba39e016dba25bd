#pragma once
// A complete look: colour scheme, page background, the app's colour set, text styles and the
// shapes of buttons, cards and dialogs. Built by lightThemeFor and nightTheme; turned into GTK
// CSS by themeCss; the one in force per screen is kept by ThemeController.

#include "src/ui/color_scheme.h"
#include "src/ui/quor_colors.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Gtk {
class Widget;
}

namespace qv {

struct TextStyle {
    std::string family;
    int weight = 400;
    double size = 14;       // px
    double lineHeight = 20; // px
    double letterSpacing = 0;
};

// The Material 3 type scale, largest first.
enum class TextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};
inline constexpr int kTextRoles = 15;
// "display-large" and so on: the CSS class of the style.
std::string_view textRoleClass(TextRole r);

struct ButtonShape {
    double minWidth = 0, minHeight = 40, radius = 20, labelSize = 14;
};

struct Theme {
    ColorScheme scheme;
    Color background; // the page
    std::optional<QuorColors> colors;
    std::array<TextStyle, kTextRoles> text;
    ButtonShape filledButton, outlinedButton, elevatedButton;
    Color appBarBackground, appBarForeground;
    TextStyle appBarTitle;
    Color cardColor;
    double cardRadius = 12;
    double dialogRadius = 28;

    bool dark() const { return scheme.dark; }
    const TextStyle& style(TextRole r) const { return text[size_t(r)]; }
    TextStyle& style(TextRole r) { return text[size_t(r)]; }

    // The plain Material 3 theme of a scheme: the standard type scale in baseFont.
    static Theme material(const ColorScheme& scheme, Color background, std::string baseFont);
    // Colours blended towards o by t; shapes and text from the nearer end.
    Theme lerp(const Theme& o, double t) const;

    // The theme styling w now (mid-animation, a blend); a plain light theme when none was set.
    static const Theme& of(const Gtk::Widget& w);
};

} // namespace qv
