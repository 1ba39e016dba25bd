/*
 * Builds the grown-ups' round report from a log of answers. The constructor computes the tallies
 * once and uses them for a score summary, the total time and a table by difficulty. It then adds
 * one row per report line, made by answerLine, and puts all of these in the body of a folded
 * expander. Only the heading sits in the expander's label, so only the heading shows until someone
 * opens the tile.
 */
#include "src/play/round_report.h"

#include "src/parent/score_summary.h"
#include "src/parent/tally_table.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/palette.h"

#include <gtkmm/label.h>

namespace qv {

namespace {

// One answer as a row: a check or cross icon chosen by line.right, then the title above a smaller,
// muted detail, both wrapping.
Gtk::Widget* answerLine(const ReportLine& line) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* icon = line.right ? iconLabel("check_circle", 20, brand::rightGreen)
                            : iconLabel("cancel", 20, brand::wrongRed);
    // Kept at the top so that when the title wraps, the icon stays beside its first line.
    icon->set_valign(Gtk::ALIGN_START);
    row->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* title = Gtk::make_managed<Gtk::Label>(line.title);
    title->set_xalign(0);
    title->set_line_wrap(true);
    title->get_style_context()->add_class("body-medium");
    text->pack_start(*title, Gtk::PACK_SHRINK);
    auto* detail = Gtk::make_managed<Gtk::Label>(line.detail);
    detail->set_xalign(0);
    detail->set_line_wrap(true);
    detail->get_style_context()->add_class("body-small");
    detail->get_style_context()->add_class("on-surface-variant");
    text->pack_start(*detail, Gtk::PACK_SHRINK);
    // The text column takes the rest of the width, so long labels wrap there instead of widening
    // the row.
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    return row;
}

} // namespace

RoundReport::RoundReport(const std::vector<RoundAnswer>& log)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    get_style_context()->add_class("card");

    auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* icon = iconLabel("insights", 24);
    heading->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* name = Gtk::make_managed<Gtk::Label>("Round report (for grown-ups)");
    name->set_xalign(0);
    name->set_line_wrap(true);
    name->get_style_context()->add_class("title-medium");
    heading->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
    // The heading is the expander's label widget, and label fill lets it span the full width.
    tile_.set_label_widget(*heading);
    tile_.set_label_fill(true);
    // Starts folded, so the child-facing done page shows only the heading line.
    tile_.set_expanded(false);
    tile_.property_margin() = 14;
    // The control key and accessible name let key handling, tests and assistive tools find the
    // tile.
    setControlKey(tile_, "round-report");
    setAccessibleName(tile_, "Round report (for grown-ups)");

    // Computed once and shared by the summary, the time line and the difficulty table.
    const RoundTallies tallies = roundTallies(log);
    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    body->set_margin_top(14);
    body->pack_start(*Gtk::make_managed<ScoreSummary>(tallies.all, "This round"), Gtk::PACK_SHRINK);
    auto* time = Gtk::make_managed<Gtk::Label>(timeInAll(tallies.all));
    time->get_style_context()->add_class("body-small");
    time->set_justify(Gtk::JUSTIFY_CENTER);
    body->pack_start(*time, Gtk::PACK_SHRINK);

    std::vector<std::pair<std::string, Tally>> bands;
    // Each band becomes a labelled row, in the order tallies.bands yields them.
    for (const auto& [band, tally] : tallies.bands)
        bands.emplace_back(label(band), tally);
    auto* table = Gtk::make_managed<TallyTable>("By difficulty", std::move(bands), true);
    table->set_margin_top(4);
    body->pack_start(*table, Gtk::PACK_SHRINK);

    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    lines->set_margin_top(4);
    for (const ReportLine& line : reportLines(log))
        lines->pack_start(*answerLine(line), Gtk::PACK_SHRINK);
    body->pack_start(*lines, Gtk::PACK_SHRINK);

    // The body is the expander's child and appears only while the tile is open.
    tile_.add(*body);
    pack_start(tile_, Gtk::PACK_SHRINK);
}

} // namespace qv
