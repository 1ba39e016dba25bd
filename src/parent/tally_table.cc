/*
 * Builds the tally table: a wrapping heading, a header row, then one line per TallyRowText. Each
 * row is a WeightRow, which ignores Box packing and divides its width by weights. It answers size
 * requests in height-for-width mode, and its height and allocation both call _widths, so measured
 * and allocated cell widths agree. The header and every line are built from the same weights
 * vector, so columns line up down the table. Each line also gets a single accessible sentence
 * built from the same row text.
 */
#include "src/parent/tally_table.h"

#include "src/parent/report_text.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/theme.h"
#include "src/ui/tube_bar.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv {

namespace {

// One row of the table: its cells share the width by weight (3 for the label, 1.2 for each
// number), the header on the high surface container, every row with a thin rule below.
class WeightRow : public Gtk::Box {
public:
    WeightRow(std::vector<double> weights, bool header)
        : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), weights_(std::move(weights)), header_(header) {
        // Lets on_draw paint the header fill and the bottom rule under the children.
        set_app_paintable(true);
    }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override {
        // Wrapped labels grow taller as they get narrower, so height has to be asked for a given
        // width.
        return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
    }
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        // At least every cell's minimum side by side; naturally wide enough that each cell's
        // weighted share holds its natural width.
        const double sum = std::accumulate(weights_.begin(), weights_.end(), 0.0);
        minimum = natural = 0;
        int i = 0;
        for (const Gtk::Widget* child : const_cast<WeightRow*>(this)->get_children()) {
            int m = 0, n = 0;
            child->get_preferred_width(m, n);
            minimum += m + 2 * kPad;
            // The natural width is the one at which cell i's share, weight ÷ sum, fits its natural
            // width plus padding. With weights 3, 1.2, 1.2, 1.2 (sum 6.6), a number 20 px wide
            // needs (20 + 12) × 6.6 ÷ 1.2 = 176.
            natural = std::max(natural, int(std::ceil((n + 2 * kPad) * sum / _weight(i++))));
        }
        // The natural width never falls below the sum of minimums.
        natural = std::max(natural, minimum);
    }
    void get_preferred_height_for_width_vfunc(int width, int& minimum,
                                              int& natural) const override {
        minimum = natural = 0;
        auto widths = _widths(width);
        int i = 0;
        for (const Gtk::Widget* child : const_cast<WeightRow*>(this)->get_children()) {
            int m = 0, n = 0;
            // Each child is measured at the width it will be allocated, less padding, and at least
            // 1.
            child->get_preferred_height_for_width(std::max(1, widths[i++] - 2 * kPad), m, n);
            minimum = std::max(minimum, m);
            natural = std::max(natural, n);
        }
        minimum += 2 * kPadY;
        natural += 2 * kPadY;
    }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override {
        int w = 0, n = 0;
        // With no width given, height is measured at the minimum width, where wrapped cells are
        // tallest.
        get_preferred_width_vfunc(w, n);
        get_preferred_height_for_width_vfunc(w, minimum, natural);
    }
    void on_size_allocate(Gtk::Allocation& a) override {
        // Children are placed left to right in get_children order, the same order _widths measured
        // them in, each inset by kPad and kPadY.
        set_allocation(a);
        auto widths = _widths(a.get_width());
        int x = a.get_x(), i = 0;
        for (Gtk::Widget* child : get_children()) {
            const int w = widths[i++];
            Gtk::Allocation cell(x + kPad, a.get_y() + kPadY, std::max(1, w - 2 * kPad),
                                 std::max(1, a.get_height() - 2 * kPadY));
            child->size_allocate(cell);
            x += w;
        }
    }
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        // The header fill and the 1 px rule along the bottom edge are drawn first; then Box draws
        // the children over them.
        const ColorScheme& s = Theme::of(*this).scheme;
        const double w = get_allocated_width(), h = get_allocated_height();
        if (header_) {
            paint::setColor(cr, s.surfaceContainerHigh);
            cr->rectangle(0, 0, w, h);
            cr->fill();
        }
        paint::setColor(cr, s.outlineVariant);
        cr->rectangle(0, h - 1, w, 1);
        cr->fill();
        return Gtk::Box::on_draw(cr);
    }

private:
    static constexpr int kPad = 6, kPadY = 8;
    // Cells beyond the weights vector count as 1.2.
    double _weight(int i) const { return i < int(weights_.size()) ? weights_[i] : 1.2; }
    // The cells' widths: shares by weight, except that no cell gets less than its minimum;
    // what those need comes out of the cells with room to spare, in proportion.
    std::vector<int> _widths(int width) const {
        std::vector<int> mins;
        for (const Gtk::Widget* child : const_cast<WeightRow*>(this)->get_children()) {
            int m = 0, n = 0;
            child->get_preferred_width(m, n);
            mins.push_back(m + 2 * kPad);
        }
        const int n = int(mins.size());
        std::vector<bool> fixed(n, false);
        std::vector<int> out(n);
        // Each pass shares out the width not taken by fixed cells by weight. A cell whose share
        // falls under its minimum is fixed at that minimum and the pass repeats. Every repeat
        // fixes one more cell, so there are at most n + 1 passes. Example: width 200, minimums 40
        // each, weights 3, 1.2, 1.2, 1.2. The first pass gives 90, 36, 36, 36, so the last three
        // are fixed. The second gives the first cell 80.
        for (bool changed = true; changed;) {
            changed = false;
            double sum = 0;
            int left = width;
            for (int i = 0; i < n; ++i)
                fixed[i] ? left -= mins[i] : sum += _weight(i);
            for (int i = 0; i < n; ++i) {
                if (fixed[i]) {
                    out[i] = mins[i];
                    continue;
                }
                // Left is clamped at 0 when the minimums exceed the width. The sum is 0 only when
                // every cell is fixed, and fixed cells take their minimums anyway.
                out[i] = sum > 0 ? int(std::max(0, left) * _weight(i) / sum) : 0;
                if (out[i] < mins[i]) {
                    fixed[i] = true;
                    changed = true;
                }
            }
        }
        // The last cell takes what rounding left.
        int used = 0;
        for (int i = 0; i + 1 < n; ++i)
            used += out[i];
        // Truncation in the shares leaves a few pixels unused, and the last cell absorbs them. It
        // is never made smaller, so widths can exceed the allocation when the minimums do not fit.
        if (n > 0)
            out[n - 1] = std::max(out[n - 1], width - used);
        return out;
    }

    std::vector<double> weights_;
    bool header_;
};

Gtk::Label* cellText(const std::string& text, std::optional<Color> colour, bool bold,
                     bool tabular = false) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    std::string markup = "<span";
    if (colour)
        markup += " foreground=\"" + colour->css() + "\"";
    if (bold)
        markup += " font_weight=\"bold\"";
    // The OpenType tnum feature gives digits equal widths, so times line up down the column.
    if (tabular)
        markup += " font_features=\"tnum\"";
    label->set_markup(markup + ">" + Glib::Markup::escape_text(text) + "</span>");
    label->set_valign(Gtk::ALIGN_CENTER);
    label->get_style_context()->add_class("body-medium");
    return label;
}

// A header icon that screen readers announce by its meaning.
Gtk::Label* namedIcon(const std::string& icon, std::optional<Color> colour,
                      const std::string& name) {
    auto* label = iconLabel(icon, 20, colour);
    // The icon label gets the image role, with the name and tooltip carrying its meaning instead
    // of the label's own text.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(label->gobj())))
        atk_object_set_role(a, ATK_ROLE_IMAGE);
    setAccessibleName(*label, name);
    label->set_tooltip_text(name);
    label->set_valign(Gtk::ALIGN_CENTER);
    return label;
}

} // namespace

TallyTable::TallyTable(std::string title, std::vector<std::pair<std::string, Tally>> rows,
                       bool showTime)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->set_xalign(0);
    heading->set_line_wrap(true);
    heading->set_margin_bottom(8);
    heading->get_style_context()->add_class("title-large");
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(heading->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    pack_start(*heading, Gtk::PACK_SHRINK);

    // The label column weighs 3, then right, wrong and percent. The optional time column is added
    // last, matching the number of cells packed into each row below.
    std::vector<double> weights = {3, 1.2, 1.2, 1.2};
    if (showTime)
        weights.push_back(1.2);

    auto* header = Gtk::make_managed<WeightRow>(weights, true);
    auto* word = cellText(tableHeaderWord(title), std::nullopt, true);
    word->set_xalign(0);
    // A long header word is cut with an ellipsis instead of widening its column.
    word->set_ellipsize(Pango::ELLIPSIZE_END);
    header->pack_start(*word);
    header->pack_start(*namedIcon("check_circle", brand::rightGreen, "right"));
    header->pack_start(*namedIcon("cancel", brand::wrongRed, "wrong"));
    header->pack_start(*cellText("%", std::nullopt, true));
    if (showTime)
        header->pack_start(*namedIcon("timer", std::nullopt, "time per question"));
    pack_start(*header, Gtk::PACK_SHRINK);

    // The primary colour is read once, when the table is built, and handed to every row's bar.
    const Color primary = Theme::of(*this).scheme.primary;
    for (const TallyRowText& row : tallyRows(rows, showTime)) {
        auto* line = Gtk::make_managed<WeightRow>(weights, false);
        auto* labelCell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        auto* label = cellText(row.label, std::nullopt, row.total);
        label->set_xalign(0);
        label->set_line_wrap(true);
        labelCell->pack_start(*label, Gtk::PACK_SHRINK);
        labelCell->pack_start(*Gtk::make_managed<TubeBar>(row.fraction, primary, 7),
                              Gtk::PACK_SHRINK);
        labelCell->set_valign(Gtk::ALIGN_CENTER);
        line->pack_start(*labelCell);
        line->pack_start(*cellText(row.right, brand::rightGreen, row.total));
        line->pack_start(*cellText(row.wrong, brand::wrongRed, row.total));
        // Percent is always bold; the other number cells are bold only on the Total row.
        line->pack_start(*cellText(row.percent, std::nullopt, true));
        if (showTime)
            line->pack_start(*cellText(row.time, std::nullopt, row.total, true));
        // The whole row as one sentence for screen readers.
        std::string said = row.label + ": " + row.right + " right, " + row.wrong + " wrong, " +
                           (row.percent == kNoValue ? row.percent : row.percent + "%");
        if (showTime)
            said += ", " + row.time + " per question";
        setAccessibleName(*line, said);
        pack_start(*line, Gtk::PACK_SHRINK);
    }
}

} // namespace qv
