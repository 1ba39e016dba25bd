/*
 * Builds the score summary card as a vertical box: an upper-case heading above a grid of four
 * equal columns. The columns are filled from scoreSummaryCells in its order: accuracy, right,
 * wrong, then time per question. The icons and colours arrays follow the same indexes. Right and
 * wrong get an icon and a brand colour. Accuracy takes the theme's primary colour through
 * themedCss, and time stays plain. The heading and each cell carry accessible names, so screen
 * readers hear whole phrases rather than separate fragments.
 */
#include "src/parent/score_summary.h"

#include "src/parent/report_text.h"
#include "src/parent/themed_css.h"
#include "src/ui/icon.h"
#include "src/ui/palette.h"
#include "src/ui/theme.h"

#include <glibmm/markup.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

namespace qv {

namespace {

Gtk::Label* valueLabel(const std::string& text, std::optional<Color> colour) {
    auto* value = Gtk::make_managed<Gtk::Label>();
    std::string markup = "<span font_weight=\"bold\"";
    if (colour)
        markup += " foreground=\"" + colour->css() + "\"";
    // The value is escaped before it enters Pango markup, so characters such as & or < cannot
    // break the markup. A foreground is added only when a colour is given.
    value->set_markup(markup + ">" + Glib::Markup::escape_text(text) + "</span>");
    value->get_style_context()->add_class("headline-small");
    return value;
}

} // namespace

ScoreSummary::ScoreSummary(const Tally& tally, std::string title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10) {
    get_style_context()->add_class("card");
    property_margin() = 0;
    set_border_width(16);

    auto* heading = Gtk::make_managed<Gtk::Label>();
    // The whole title is upper-cased (length -1 reads to the terminating nul). The letter spacing
    // of PANGO_SCALE Pango units is one point.
    gchar* upper = g_utf8_strup(title.c_str(), -1);
    heading->set_markup("<span letter_spacing=\"" + std::to_string(PANGO_SCALE) + "\">" +
                        Glib::Markup::escape_text(upper) + "</span>");
    // The upper-case copy is freed after escape_text has made its own string from it.
    g_free(upper);
    heading->set_xalign(0);
    heading->get_style_context()->add_class("label-large");
    heading->get_style_context()->add_class("on-surface-variant");
    // Read as written, not spelt out letter by letter.
    setAccessibleName(*heading, title);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(heading->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    pack_start(*heading, Gtk::PACK_SHRINK);

    auto cells = scoreSummaryCells(tally);
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_column_homogeneous(true);
    grid->set_column_spacing(8);
    // Index i matches the cell order from scoreSummaryCells, so entry 0 is accuracy and entry 3 is
    // time, both without an icon.
    const char* icons[4] = {nullptr, "check_circle", "cancel", nullptr};
    const std::optional<Color> colours[4] = {std::nullopt, brand::rightGreen, brand::wrongRed,
                                             std::nullopt};
    for (int i = 0; i < 4; ++i) {
        auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
        auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
        top->set_halign(Gtk::ALIGN_CENTER);
        if (icons[i]) {
            auto* icon = iconLabel(icons[i], 22, colours[i]);
            icon->set_valign(Gtk::ALIGN_CENTER);
            top->pack_start(*icon, Gtk::PACK_SHRINK);
        }
        auto* value = valueLabel(cells[i].value, colours[i]);
        // Cell 0 has no markup foreground, so the colour set by this CSS is the one that shows. It
        // is rebuilt whenever the widget's style updates.
        if (i == 0) // accuracy in the theme's primary colour, day or night
            themedCss(*value, [](const Theme& t) {
                return "* { color: " + t.scheme.primary.css() + "; }";
            });
        top->pack_start(*value, Gtk::PACK_SHRINK);
        cell->pack_start(*top, Gtk::PACK_SHRINK);
        auto* label = Gtk::make_managed<Gtk::Label>(cells[i].label);
        label->get_style_context()->add_class("body-small");
        label->get_style_context()->add_class("on-surface-variant");
        // Long labels wrap inside their equal-width column instead of widening the grid.
        label->set_line_wrap(true);
        label->set_justify(Gtk::JUSTIFY_CENTER);
        cell->pack_start(*label, Gtk::PACK_SHRINK);
        // One phrase per cell for screen readers: "63% accuracy".
        setAccessibleName(*cell, cells[i].value + " " + cells[i].label);
        // Each cell goes in column i of the single row 0.
        grid->attach(*cell, i, 0);
    }
    pack_start(*grid, Gtk::PACK_SHRINK);
}

} // namespace qv
