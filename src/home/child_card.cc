/*
 * Builds a child's card for the profile picker. ChildCard is a PressKey whose face is a column:
 * the avatar in a shadowed Ring beside grade and test lines, then the Nickname, a ChipRow holding
 * two StatChips, and the StartBar. Colours come from the card's position and are picked for the
 * theme in effect when each piece paints. Stats start from no answers; each time the card is
 * mapped it spawns a read of the child's stored attempts, and _show recounts, updates both chips
 * and renews the accessible name and description. A tap spawns _choose, which reports a failure
 * through the navigator's snack bar.
 */
#include "src/home/child_card.h"

#include "src/app_scope.h"
#include "src/home/avatar.h"
#include "src/ui/drawn_bin.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/snack_bar.h"
#include "src/ui/theme_controller.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qv {

namespace {

// The theme a change is heading for: what a rebuild after the change must pick colours by.
bool darkTheme(const Gtk::Widget& w) {
    // A theme controller above the widget reports where a change ends, not the blend being painted
    // now.
    if (const ThemeController* c = ThemeController::find(w))
        return c->dark();
    return Theme::of(w).dark();
}

Color cardColor(const Gtk::Widget& w, int position) {
    // Picked by the theme in effect while painting, so the card colour blends along with a theme
    // change.
    return childCardColors(position).pick(Theme::of(w).dark());
}

Glib::RefPtr<Pango::Layout> textLayout(const Gtk::Widget& w, const std::string& text,
                                       const std::string& family, int weight, double px,
                                       double letterSpacing = 0) {
    auto layout = const_cast<Gtk::Widget&>(w).create_pango_layout(text);
    Pango::FontDescription font;
    font.set_family(family);
    font.set_weight(Pango::Weight(weight));
    // The size is absolute: px device units scaled to Pango units, not points.
    font.set_absolute_size(px * PANGO_SCALE);
    layout->set_font_description(font);
    // Letter spacing is in Pango units too; -1 px becomes lround(-1 * 1024) = -1024.
    if (letterSpacing != 0) {
        Pango::AttrList attrs;
        auto spacing = Pango::Attribute::create_attr_letter_spacing(
            int(std::lround(letterSpacing * PANGO_SCALE)));
        attrs.insert(spacing);
        layout->set_attributes(attrs);
    }
    return layout;
}

// Drawn text inside the card's button carries its words for automation, in a role screen
// readers skip: the card's own name and description already say them.
void quiet(Gtk::Widget& w, const std::string& text) {
    if (AtkObject* a = gtk_widget_get_accessible(w.gobj())) {
        atk_object_set_role(a, ATK_ROLE_REDUNDANT_OBJECT);
        atk_object_set_name(a, text.c_str());
    }
}

// The avatar's frame: a rounded square of the card colour, lifted by two shadows.
class Ring : public DrawnBin {
public:
    // Corner radius of the frame: 30 on a large card, 24 otherwise.
    Ring(int position, bool large) : position_(position), radius_(large ? 30 : 24) {
        set_halign(Gtk::ALIGN_START);
        set_valign(Gtk::ALIGN_CENTER);
    }

protected:
    Insets contentInsets() const override { return {5, 5, 5, 5}; }
    // Room beyond the widget's box that the shadows painted below may use.
    Insets overflow() const override { return {12, 8, 12, 18}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override {
        const Color c = cardColor(*this, position_);
        // Two shadows under the same rounded shape, one in the card colour at 30% and one black at
        // 12%, then a diagonal gradient from a shade of the card colour to the card colour itself.
        paint::boxShadow(cr, 0, 0, w, h, radius_, {c.withAlpha(0.30), 0, 6, 14, -2});
        paint::boxShadow(cr, 0, 0, w, h, radius_, {Color::rgb(0).withAlpha(0.12), 0, 1, 3, 0});
        paint::roundedRect(cr, 0, 0, w, h, radius_);
        auto g = Cairo::LinearGradient::create(0, 0, w, h);
        const Color from = shade(c, 0.18);
        g->add_color_stop_rgba(0, from.r, from.g, from.b, from.a);
        g->add_color_stop_rgba(1, c.r, c.g, c.b, c.a);
        cr->set_source(g);
        cr->fill();
    }

private:
    int position_;
    double radius_;
};

// The nickname in the card colour, on one line, drawn smaller when the card is narrower.
class Nickname : public DrawnPiece {
public:
    Nickname(std::string text, int position, double size)
        : text_(std::move(text)), position_(position), size_(size) {
        quiet(*this, text_);
    }
    double size() const { return size_; }

    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override {
        auto layout = _layout();
        int tw = 0, th = 0;
        layout->get_pixel_size(tw, th);
        // The nickname shrinks but never grows: 240 px of text in 200 px is drawn at 200/240,
        // about 0.83.
        const double scale = tw > w ? w / tw : 1.0;
        // Translating to mid-height before scaling keeps the shrunken text centred vertically.
        cr->translate(0, h / 2);
        cr->scale(scale, scale);
        cr->move_to(0, -th / 2.0);
        paint::setColor(cr, cardColor(*this, position_));
        layout->show_in_cairo_context(cr);
    }

protected:
    void naturalSize(double& w, double& h) const override {
        int tw = 0, th = 0;
        _layout()->get_pixel_size(tw, th);
        w = -tw;
        // Height is 1.1 times the font size: ceil(61.6) = 62 for a 56-px nickname.
        h = std::ceil(1.1 * size_);
    }

private:
    Glib::RefPtr<Pango::Layout> _layout() const {
        return textLayout(*this, text_, "Fredoka", 600, size_, -1);
    }
    std::string text_;
    int position_;
    double size_;
};

// The full-width bar at the foot of the card; part of the card's button, not a control.
class StartBar : public DrawnPiece {
public:
    StartBar(std::string text, int position, bool large)
        : text_(std::move(text)), position_(position), large_(large) {
        quiet(*this, text_);
    }

    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override {
        const Theme& theme = Theme::of(*this);
        const Color c = cardColor(*this, position_);
        // The face is drawn over a copy of itself moved kShadow down in c shaded by -0.14, so only
        // the copy's bottom strip shows as the bar's edge.
        const double barH = h - kShadow;
        paint::roundedRect(cr, 0, kShadow, w, barH, 18);
        paint::setColor(cr, shade(c, -0.14));
        cr->fill();
        paint::roundedRect(cr, 0, 0, w, barH, 18);
        auto g = Cairo::LinearGradient::create(0, 0, 0, barH);
        const Color top = shade(c, 0.05);
        g->add_color_stop_rgba(0, top.r, top.g, top.b, top.a);
        g->add_color_stop_rgba(1, c.r, c.g, c.b, c.a);
        cr->set_source(g);
        cr->fill();

        // Text and icon take the surface colour at night and white by day.
        const Color ink = theme.dark() ? theme.scheme.surface : Color::rgb(0xFFFFFF);
        auto layout = textLayout(*this, text_, "Nunito", 800, large_ ? 18 : 16);
        int tw = 0, th = 0;
        layout->get_pixel_size(tw, th);
        const double icon = large_ ? 24 : 20, gap = 6;
        // Label and icon are centred as one group: with w 300, text 80, gap 6 and icon 20 the
        // group starts at (300 - 106) / 2 = 97.
        const double x = (w - (tw + gap + icon)) / 2;
        paint::setColor(cr, ink);
        cr->move_to(x, (barH - th) / 2);
        layout->show_in_cairo_context(cr);
        // paint::icon is placed by its centre, hence the half-icon offset past the gap.
        paint::icon(cr, "play_arrow", icon, x + tw + gap + icon / 2, barH / 2, ink);
    }

protected:
    void naturalSize(double& w, double& h) const override {
        w = -1;
        // The bar's height plus its edge: 52 for a normal card, 60 for a large one.
        h = (large_ ? 56 : 48) + kShadow;
    }

private:
    static constexpr double kShadow = 4;
    std::string text_;
    int position_;
    bool large_;
};

// Two chips side by side, the second under the first when they do not fit.
class ChipRow : public Gtk::Box {
public:
    ChipRow() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {}

protected:
    static constexpr int kGapX = 10, kGapY = 8;

    Gtk::SizeRequestMode get_request_mode_vfunc() const override {
        return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
    }
    // The minimum is the widest chip's minimum, since chips can stack; the natural width sums the
    // naturals with one gap between, so 120 and 130 give 260.
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        minimum = natural = 0;
        int n = 0;
        for (const Gtk::Widget* child : get_children()) {
            int min = 0, nat = 0;
            child->get_preferred_width(min, nat);
            minimum = std::max(minimum, min);
            natural += nat + (n++ ? kGapX : 0);
        }
    }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override {
        int min = 0, nat = 0;
        // Without a given width, the height is the one at the natural width.
        get_preferred_width_vfunc(min, nat);
        get_preferred_height_for_width_vfunc(nat, minimum, natural);
    }
    void get_preferred_height_for_width_vfunc(int width, int& minimum,
                                              int& natural) const override {
        // The height is measured by laying out without allocating, so the request and the
        // allocation follow the same rules.
        minimum = natural = _place(width, 0, 0, false);
    }
    void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
        get_preferred_width_vfunc(minimum, natural);
    }
    void on_size_allocate(Gtk::Allocation& a) override {
        set_allocation(a);
        _place(a.get_width(), a.get_x(), a.get_y(), true);
    }

private:
    // Lays the chips out in rows within width; returns the height they take.
    int _place(int width, int x0, int y0, bool allocate) const {
        int x = 0, y = 0, rowH = 0;
        for (const Gtk::Widget* child : get_children()) {
            int minW = 0, natW = 0, minH = 0, natH = 0;
            child->get_preferred_width(minW, natW);
            // A chip takes its natural width, cut to the row width but never below its own
            // minimum.
            const int w = std::min(natW, std::max(minW, width));
            // Only a chip that is not first in its row wraps, so a chip wider than the row still
            // sits alone on it. Example: width 200 and chips 120 and 130 wide; the second would
            // start at 130, and 130 + 130 > 200, so it moves down by the first row's height plus
            // 8.
            if (x > 0 && x + w > width) {
                x = 0;
                y += rowH + kGapY;
                rowH = 0;
            }
            child->get_preferred_height_for_width(w, minH, natH);
            if (allocate) {
                Gtk::Allocation c(x0 + x, y0 + y, w, natH);
                const_cast<Gtk::Widget*>(child)->size_allocate(c);
            }
            x += w + kGapX;
            rowH = std::max(rowH, natH);
        }
        // The last row's height is not yet in y, hence y + rowH; with no chips the height is 0.
        return y + rowH;
    }
};

Gtk::Label* mutedLine(const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->get_style_context()->add_class("body-medium");
    label->get_style_context()->add_class("on-surface-variant");
    return label;
}

// The control key carries the child's id, so each card can be addressed apart.
PressKey::Options cardOptions(const ChildProfile& child, bool large, std::function<void()> tap) {
    PressKey::Options o;
    o.onTap = std::move(tap);
    o.radius = 28;
    o.depth = 6;
    o.margin = large ? 20 : 16;
    o.controlKey = "profile-" + child.id;
    return o;
}

// Wall-clock time floored to whole microseconds.
Instant nowInstant() {
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

} // namespace

// ---- StatChip ----

StatChip::StatChip(StatChipText text, int position, bool large)
    : text_(std::move(text)), position_(position), large_(large) {
    // The accessible name joins value and label with a space: value "3" and label "days" give "3
    // days".
    set_valign(Gtk::ALIGN_START);
    quiet(*this, text_.value + " " + text_.label);
}

void StatChip::setText(StatChipText text) {
    // An unchanged text skips the relayout; a new text can change the chip's width, hence
    // queue_resize rather than only a redraw.
    if (text == text_)
        return;
    text_ = std::move(text);
    quiet(*this, text_.value + " " + text_.label);
    queue_resize();
}

Glib::RefPtr<Pango::Layout> StatChip::_value() const {
    return textLayout(*this, text_.value, "Fredoka", 600, large_ ? 28 : 22);
}

Glib::RefPtr<Pango::Layout> StatChip::_label() const {
    const TextStyle& s = Theme::of(*this).style(TextRole::bodySmall);
    return textLayout(*this, text_.label, s.family, s.weight, s.size);
}

void StatChip::naturalSize(double& w, double& h) const {
    const double icon = large_ ? 30 : 26, valueH = large_ ? 28 : 22;
    int vw = 0, vh = 0, lw = 0, lh = 0;
    _value()->get_pixel_size(vw, vh);
    _label()->get_pixel_size(lw, lh);
    // Padding 10, icon, gap 8, the wider of value and label, padding 14: a 26-px icon beside a
    // 40-px value gives 98 px.
    w = 10 + icon + 8 + std::max(vw, lw) + 14;
    // 8 px above and below the taller of the icon and the value line plus label: a small chip with
    // a 16-px label is 8 + max(26, 38) + 8 = 54 high.
    h = 8 + std::max(icon, valueH + lh) + 8;
}

void StatChip::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Theme& theme = Theme::of(*this);
    const ColorScheme& s = theme.scheme;
    const Color c = cardColor(*this, position_);
    // A streak background is streak orange at 12%; any other takes the tint of the card colour.
    const Color back = text_.back == ChipBack::streak ? brand::streakOrange.withAlpha(0.12)
                                                      : cardTint(c, theme.dark());
    Color tone = c;
    switch (text_.tone) {
    case ChipTone::streak:
        tone = brand::streakOrange;
        break;
    case ChipTone::outline:
        tone = s.outline;
        break;
    case ChipTone::card:
        tone = c;
        break;
    case ChipTone::done:
        tone = brand::rightGreen;
        break;
    }
    paint::roundedRect(cr, 0, 0, w, h, 18);
    paint::setColor(cr, back);
    cr->fill();

    const double icon = large_ ? 30 : 26, valueH = large_ ? 28 : 22;
    paint::icon(cr, text_.icon, icon, 10 + icon / 2, h / 2, tone);
    auto value = _value();
    auto label = _label();
    int vw = 0, vh = 0, lw = 0, lh = 0;
    value->get_pixel_size(vw, vh);
    label->get_pixel_size(lw, lh);
    const double x = 10 + icon + 8;
    // Value and label are centred as one block, the value's line counted as valueH rather than its
    // layout height.
    const double top = (h - (valueH + lh)) / 2;
    // The value's line is as high as its font size: centre its taller logical box on it.
    paint::setColor(cr, s.onSurface);
    cr->move_to(x, top - (vh - valueH) / 2);
    value->show_in_cairo_context(cr);
    paint::setColor(cr, s.onSurfaceVariant);
    cr->move_to(x, top + valueH);
    label->show_in_cairo_context(cr);
}

// ---- ChildCard ----

ChildCard::ChildCard(ChildProfile child, int position, bool large)
    : PressKey(nullptr, cardOptions(child, large,
                                    [this] { scope_.spawn(_choose(child_), "choosing a child"); })),
      child_(std::move(child)), position_(position),
      large_(large), stats_{0, 0, dailyGoal(child_.grade)} {
    // The PressKey base was built from the child parameter before child_ took it over; the tap
    // lambda reads child_ only when it runs later.
    add(*_content());
    setAccessibleNameAndDescription();
    // Connected to every mapping, so the answers are read again each time the card is shown; until
    // they arrive stats_ holds the zero counts from the initializer.
    signal_map().connect(
        [this] { scope_.spawn(_readAnswers(child_.id), "reading a child's answers"); });
}

Gtk::Widget* ChildCard::_content() {
    // The edge under the face: the key-edge colour by day, the face a little lighter by night.
    const bool dark = darkTheme(*this);
    // By day brand::keyEdge; by night a shade of the target theme's lowest surface container, so a
    // card built during a change already has the final edge.
    Color edge = brand::keyEdge;
    if (dark) {
        const ThemeController* c = ThemeController::find(*this);
        const Theme& t = c ? c->target() : Theme::of(*this);
        edge = shade(t.scheme.surfaceContainerLowest, 0.08);
    }
    setEdge(edge);

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, large_ ? 14 : 10);

    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
    auto* ring = Gtk::make_managed<Ring>(position_, large_);
    // No label is given here: the card's own accessible name already names the child.
    ring->add(*Gtk::make_managed<Avatar>(child_.avatar, large_ ? 84 : 64, child_.photo));
    top->pack_start(*ring, Gtk::PACK_SHRINK);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    lines->set_valign(Gtk::ALIGN_CENTER);
    lines->pack_start(*mutedLine(gradeLabel(child_.grade)), Gtk::PACK_SHRINK);
    lines->pack_start(*mutedLine(testLabel(child_.test)), Gtk::PACK_SHRINK);
    top->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
    column->pack_start(*top, Gtk::PACK_SHRINK);

    column->pack_start(*Gtk::make_managed<Nickname>(child_.nickname, position_, large_ ? 80 : 56),
                       Gtk::PACK_SHRINK);

    auto* chips = Gtk::make_managed<ChipRow>();
    // streak_ and goal_ are kept so _show can change their text without building the card again.
    streak_ = Gtk::make_managed<StatChip>(streakChip(stats_.streak), position_, large_);
    goal_ = Gtk::make_managed<StatChip>(goalChip(stats_.today, stats_.goal), position_, large_);
    chips->add(*streak_);
    chips->add(*goal_);
    column->pack_start(*chips, Gtk::PACK_SHRINK);

    column->pack_start(*Gtk::make_managed<StartBar>(startText(), position_, large_),
                       Gtk::PACK_SHRINK);
    column->show_all();
    return column;
}

void ChildCard::setAccessibleNameAndDescription() {
    setAccessibleName(*this, child_.nickname, childCardDescription(child_, stats_));
}

std::vector<StatChipText> ChildCard::chips() const {
    return {streak_->text(), goal_->text()};
}

std::string ChildCard::startText() const {
    return large_ ? "Start practising" : "Start";
}

// Must match the size _content gives the Nickname: 80 on a large card, 56 otherwise.
double ChildCard::nicknameSize() const {
    return large_ ? 80 : 56;
}

void ChildCard::_show(const std::vector<Attempt>& attempts) {
    // Counted against the time of this read, with the goal from the child's grade.
    stats_ = cardStats(attempts, child_.grade, nowInstant());
    // answersRead_ becomes true only here; a read without an AppScope leaves it false.
    answersRead_ = true;
    streak_->setText(streakChip(stats_.streak));
    goal_->setText(goalChip(stats_.today, stats_.goal));
    setAccessibleNameAndDescription();
}

Task<void> ChildCard::_readAnswers(std::string childId) {
    AppScope* scope = AppScope::find(*this);
    // With no AppScope above the card nothing is read and the card keeps its zero counts.
    if (!scope)
        co_return;
    // childId is moved into the store call; child_ itself stays intact for the grade used in
    // _show.
    std::vector<Attempt> attempts = co_await scope->state().store().attempts(std::move(childId));
    _show(attempts);
}

Task<void> ChildCard::_choose(ChildProfile child) {
    AppScope* scope = AppScope::find(*this);
    if (!scope)
        co_return;
    // The message is kept and shown after the try block; when no navigator is found above the card
    // the failure is not shown.
    std::optional<std::string> failure;
    try {
        co_await scope->state().choose(std::move(child));
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure) {
        // Only the exception's text reaches the snack bar.
        if (Navigator* navigator = Navigator::find(*this)) {
            SnackBarMessage message;
            message.text = *failure;
            navigator->snackBars().show(std::move(message));
        }
    }
}

} // namespace qv
