/*
 * Maps text roles to CSS class names, builds the standard theme of a colour scheme, blends two
 * themes for animated changes, and finds a widget's theme through its screen's ThemeController,
 * with a light fallback.
 */
#include "src/ui/theme.h"

#include "src/ui/palette.h"
#include "src/ui/theme_controller.h"

#include <gtkmm/widget.h>

namespace qv {

std::string_view textRoleClass(TextRole r) {
    // Indexed by the role's ordinal, so the order here must follow TextRole.
    static constexpr std::string_view names[kTextRoles] = {
        "display-large",  "display-medium", "display-small", "headline-large", "headline-medium",
        "headline-small", "title-large",    "title-medium",  "title-small",    "body-large",
        "body-medium",    "body-small",     "label-large",   "label-medium",   "label-small"};
    return names[int(r)];
}

Theme Theme::material(const ColorScheme& scheme, Color background, std::string baseFont) {
    Theme t;
    t.scheme = scheme;
    t.background = background;
    // size, line height, tracking, weight
    struct Row {
        double size, line, tracking;
        int weight;
    };
    // One row per role in TextRole order; for example titleMedium is 16 px on a 24 px line,
    // tracking 0.15, weight 500.
    static constexpr Row rows[kTextRoles] = {
        {57, 64, -0.25, 400}, {45, 52, 0, 400},   {36, 44, 0, 400},    {32, 40, 0, 400},
        {28, 36, 0, 400},     {24, 32, 0, 400},   {22, 28, 0, 400},    {16, 24, 0.15, 500},
        {14, 20, 0.1, 500},   {16, 24, 0.5, 400}, {14, 20, 0.25, 400}, {12, 16, 0.4, 400},
        {14, 20, 0.1, 500},   {12, 16, 0.5, 500}, {11, 16, 0.5, 500}};
    for (int i = 0; i < kTextRoles; ++i)
        t.text[i] = {baseFont, rows[i].weight, rows[i].size, rows[i].line, rows[i].tracking};
    t.appBarBackground = scheme.surface;
    t.appBarForeground = scheme.onSurface;
    t.appBarTitle = t.style(TextRole::titleLarge);
    t.cardColor = scheme.surfaceContainerLow;
    return t;
}

Theme Theme::lerp(const Theme& o, double t) const {
    // Copying the nearer end first supplies everything not blended below: at t = 0.3 the text
    // styles, shapes and app bar title come from this theme, and at 0.7 they come from o.
    Theme r = t < 0.5 ? *this : o;
    r.scheme = scheme.lerp(o.scheme, t);
    r.background = background.lerp(o.background, t);
    // The app colour set blends only when both themes have one; otherwise it stays as copied from
    // the nearer end.
    if (colors && o.colors)
        r.colors = colors->lerp(&*o.colors, t);
    r.appBarBackground = appBarBackground.lerp(o.appBarBackground, t);
    r.appBarForeground = appBarForeground.lerp(o.appBarForeground, t);
    r.cardColor = cardColor.lerp(o.cardColor, t);
    return r;
}

const Theme& Theme::of(const Gtk::Widget& w) {
    if (const ThemeController* c = ThemeController::find(w))
        return c->current();
    // Built once on first need and kept for the program's life, so the returned reference stays
    // valid.
    static const Theme fallback = lightThemeFor(AppPalette::forest);
    return fallback;
}

} // namespace qv
