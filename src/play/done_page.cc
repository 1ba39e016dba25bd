/*
 * Builds the end-of-round page: a scrolled window holding one width-limited column with the hero
 * card, a flow of next-step buttons, and the round report, in that order from top to bottom. The
 * hero shows either a row of star coins or, for readers, a count and a percentage, followed by a
 * remark. Star coins fade in one by one through a Tween the first time their flow is mapped, and
 * `_showCoins` turns the tween's value into per-coin opacity. On each allocation,
 * `on_size_allocate` follows the window's reading width and chooses whether the buttons share one
 * line or are stacked.
 */
#include "src/play/done_page.h"

#include "src/play/round_report.h"
#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/hero_card.h"
#include "src/ui/icon.h"
#include "src/ui/palette.h"
#include "src/ui/responsive.h"
#include "src/ui/star_coin.h"
#include "src/ui/theme.h"
#include "src/ui/vik_podium.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/viewport.h>

#include <algorithm>

namespace qv {

namespace {

// A line of text on the hero card, centred: cream, or the colour given.
Gtk::Label* heroLine(const std::string& text, TextRole role, Color colour = brand::cream,
                     bool bold = false) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    // The text is escaped, so a `<` or `&` in a remark shows as itself rather than being read as
    // Pango markup; only the colour and the optional bold weight form the span's attributes.
    label->set_markup("<span foreground=\"" + colour.css() + "\"" +
                      (bold ? " font_weight=\"bold\"" : "") + ">" +
                      Glib::Markup::escape_text(text) + "</span>");
    label->get_style_context()->add_class(std::string(textRoleClass(role)));
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_halign(Gtk::ALIGN_CENTER);
    return label;
}

// A flow box that lays out and never takes the focus itself, so Tab goes from one of its
// controls straight to the next.
Gtk::FlowBox* centredFlow(int spacing) {
    auto* flow = Gtk::make_managed<Gtk::FlowBox>();
    flow->set_selection_mode(Gtk::SELECTION_NONE);
    flow->set_homogeneous(false);
    flow->set_halign(Gtk::ALIGN_CENTER);
    flow->set_column_spacing(spacing);
    flow->set_row_spacing(spacing);
    // This is a default only: the coin flow and the button flow each set their own per-line counts
    // later.
    flow->set_max_children_per_line(30);
    flow->set_can_focus(false);
    return flow;
}

// A FlowBox wraps each widget in a FlowBoxChild, and that wrapper would be a Tab stop of its own.
// The parent only becomes a FlowBoxChild after `add`, so it is looked up and made unfocusable at
// this point.
void addToFlow(Gtk::FlowBox& flow, Gtk::Widget& widget) {
    flow.add(widget);
    if (auto* child = dynamic_cast<Gtk::FlowBoxChild*>(widget.get_parent()))
        child->set_can_focus(false);
}

// The icon is optional (an empty name leaves it out), and `kind` is a style class or null for a
// plain button. The action is moved into the click handler.
Gtk::Button* actionButton(const std::string& text, const std::string& icon, const char* kind,
                          const std::string& key, std::function<void()> action) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    content->set_halign(Gtk::ALIGN_CENTER);
    if (!icon.empty())
        content->pack_start(*iconLabel(icon, 22), Gtk::PACK_SHRINK);
    content->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
    button->add(*content);
    if (kind)
        button->get_style_context()->add_class(kind);
    setControlKey(*button, key);
    setAccessibleName(*button, text);
    button->signal_clicked().connect([action = std::move(action)] {
        // Buttons are built even for an empty action (for example, an unset reviewMistakes), so a
        // click on one does nothing instead of calling an empty std::function.
        if (action)
            action();
    });
    return button;
}

// The whole arrival lasts kCoinMs per coin plus 200 ms; for example, 6 coins give 1280 ms.
constexpr unsigned kCoinMs = 180; // each coin's share of the arrival

} // namespace

// `actions_` is set in the initialiser list before the body runs, which matters because `_buttons`
// reads it. The pack order here is also the on-screen order.
DonePage::DonePage(int right, int total, bool reader, std::vector<RoundAnswer> log, int mistakes,
                   DoneActions actions)
    : actions_(std::move(actions)) {
    set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    setControlKey(*this, "done-page");

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->property_margin() = 24;
    column->pack_start(*_hero(right, total, reader), Gtk::PACK_SHRINK);
    auto* buttons = _buttons(mistakes);
    buttons->set_margin_top(24);
    column->pack_start(*buttons, Gtk::PACK_SHRINK);
    auto* report = Gtk::make_managed<RoundReport>(log);
    report->set_margin_top(16);
    column->pack_start(*report, Gtk::PACK_SHRINK);

    // This is only the first width; on_size_allocate resets it whenever the window changes size.
    column_ = Gtk::make_managed<WidthLimit>(Responsive::of(*this).readingWidth());
    column_->add(*column);
    add(*column_);
    // Adding a widget that does not scroll natively wraps it in a Viewport, so the child found
    // here is that viewport, and its frame is removed.
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    // Tab scrolls the focused control into sight.
    column_->set_focus_vadjustment(get_vadjustment());
    // The managed children start hidden, so showing them all here makes the whole page appear
    // together.
    show_all();
}

DonePage::~DonePage() = default;

Gtk::Widget* DonePage::_hero(int right, int total, bool reader) {
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* podium = Gtk::make_managed<VikPodium>(120);
    podium->set_halign(Gtk::ALIGN_CENTER);
    podium->set_margin_top(8);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(podium->gobj()))) {
        atk_object_set_role(a, ATK_ROLE_IMAGE);
        atk_object_set_name(a, "QuorVik vik");
    }
    inner->pack_start(*podium, Gtk::PACK_SHRINK);

    if (!reader) {
        auto* coins = centredFlow(6);
        coins->set_margin_top(12);
        // Lines of equal length, at most 7 coins each (7 fit the narrowest card).
        const int lines = std::max(1, (total + 6) / 7);
        const int perLine = std::max(1, (total + lines - 1) / lines);
        coins->set_min_children_per_line(perLine);
        coins->set_max_children_per_line(perLine);
        for (int i = 0; i < total; ++i) {
            // The first `right` coins are the won ones, so the stars read from the left.
            const bool won = i < right;
            auto* coin = Gtk::make_managed<StarCoin>(won, 52);
            setControlKey(*coin, (won ? "star-won-" : "star-empty-") + std::to_string(i));
            if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(coin->gobj())))
                atk_object_set_role(a, ATK_ROLE_IMAGE);
            setAccessibleName(*coin, won ? "Star won" : "Star not won");
            addToFlow(*coins, *coin);
            coins_.push_back(coin);
        }
        setAccessibleName(*coins,
                          std::to_string(right) + " of " + std::to_string(total) + " stars");
        inner->pack_start(*coins, Gtk::PACK_SHRINK);
        auto* line = heroLine(doneSpoken(right, total), TextRole::headlineSmall);
        line->set_margin_top(16);
        inner->pack_start(*line, Gtk::PACK_SHRINK);
        // The coins come in one after another once the page is on screen; at once when calm.
        coins->signal_map().connect([this, coins] {
            if (coinsIn_ || coins_.empty())
                return;
            coinsIn_ = std::make_unique<Tween>(
                *coins, [this](double v) { _showCoins(v); }, 0.0);
            if (calm())
                _showCoins(double(coins_.size()));
            else {
                // The coins are hidden before the tween starts, so they do not flash at full
                // opacity on the first frame.
                _showCoins(0);
                coinsIn_->to(double(coins_.size()), unsigned(kCoinMs * coins_.size() + 200));
            }
        });
    } else {
        auto* score = heroLine(correctLine(right, total), TextRole::headlineMedium);
        score->set_margin_top(12);
        inner->pack_start(*score, Gtk::PACK_SHRINK);
        auto* percent =
            heroLine(percentLine(right, total), TextRole::displaySmall, brand::amber, true);
        inner->pack_start(*percent, Gtk::PACK_SHRINK);
    }
    auto* remark = heroLine(doneRemark(right, total), TextRole::titleMedium);
    remark->set_margin_top(8);
    remark->set_margin_bottom(4);
    inner->pack_start(*remark, Gtk::PACK_SHRINK);
    return Gtk::make_managed<HeroCard>(inner);
}

// Coin i's opacity is `value − i`, clamped to 0 … 1. For example, a value of 2.5 leaves coins 0
// and 1 opaque, coin 2 at half opacity, and the rest hidden, so a steadily rising value brings the
// coins in one after another.
void DonePage::_showCoins(double value) {
    for (size_t i = 0; i < coins_.size(); ++i)
        coins_[i]->set_opacity(std::clamp(value - double(i), 0.0, 1.0));
}

Gtk::Widget* DonePage::_buttons(int mistakes) {
    auto* flow = centredFlow(12);
    buttons_ = flow;
    // When there is no next round and no mistake to review, "Back to sections" is the only button,
    // and it takes the filled style.
    const bool alone = !actions_.nextRound && mistakes < 1;
    if (actions_.nextRound)
        addToFlow(*flow, *actionButton("Next round", "replay", "filled", "next-round",
                                       actions_.nextRound));
    if (mistakes >= 1)
        addToFlow(*flow, *actionButton(reviewMistakesLabel(mistakes), "rule", "tonal",
                                       "review-mistakes", actions_.reviewMistakes));
    addToFlow(*flow, *actionButton("Back to sections", "", alone ? "filled" : nullptr,
                                   "back-to-sections", actions_.back));
    return flow;
}

// The layout choices are made before chaining to the base allocation, so this same allocation
// already uses them.
void DonePage::on_size_allocate(Gtk::Allocation& allocation) {
    // The reading width follows the window: 560 until it is wide, then 900.
    const double reading = Responsive::of(*this).readingWidth();
    if (column_)
        column_->setMaxWidth(reading);
    // The buttons share one line when they fit in the column, else stand one above another.
    if (buttons_) {
        const auto children = buttons_->get_children();
        // The 12 px gaps match `centredFlow(12)`. For example, buttons with natural widths 150,
        // 200 and 180 need 530 + 24 = 554 px.
        int needed = 12 * (int(children.size()) - 1);
        for (Gtk::Widget* child : children) {
            int m = 0, n = 0;
            child->get_preferred_width(m, n);
            needed += n;
        }
        // The 48 px is the column's 24 px margin on each side. For example, with a reading width
        // of 560 and a 500 px window, room is 452, so 554 px of buttons stack one per line.
        const int room = int(std::min<double>(reading, allocation.get_width())) - 48;
        const unsigned perLine = needed <= room ? unsigned(children.size()) : 1;
        // The flow is only updated when the count actually changes, so an allocation with nothing
        // new does not queue another resize.
        if (buttons_->get_min_children_per_line() != perLine) {
            buttons_->set_min_children_per_line(perLine);
            buttons_->set_max_children_per_line(perLine);
        }
    }
    Gtk::ScrolledWindow::on_size_allocate(allocation);
}

} // namespace qv
