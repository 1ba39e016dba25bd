/*
 * Builds the home page for the chosen child and content pack: a hero with greeting, streak pill,
 * parent button and today's goal card, then shortcut cards, a heading and a grid of section cards.
 * rebuild() compares a structure key (pack identity, child details, layout, theme colours, whether
 * mistakes and saved items exist) with the one last built. Only when it differs does _build
 * destroy the widgets and make them again, filling Parts with pointers to those that change.
 * _update then rewrites their texts, ring, bars and accessible names from the app state on every
 * rebuild() call. Allocations and theme changes schedule a rebuild when their part of the key
 * moves; taps spawn tasks on scope_ or open practice.
 */
#include "src/home/home_screen.h"

#include "src/data/date_time.h"
#include "src/home/avatar.h"
#include "src/home/home_text.h"
#include "src/home/no_pack_screen.h"
#include "src/home/update_banner.h"
#include "src/home/width_limit.h"
#include "src/parent/parent_screen.h"
#include "src/parent/parental_gate.h"
#include "src/play/practice_entry.h"
#include "src/ui/bottom_sheet.h"
#include "src/ui/clay_tile.h"
#include "src/ui/control_key.h"
#include "src/ui/glass.h"
#include "src/ui/hero_backdrop.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/press_key.h"
#include "src/ui/responsive.h"
#include "src/ui/snack_bar.h"
#include "src/ui/theme.h"
#include "src/ui/theme_controller.h"
#include "src/ui/tube_bar.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>

namespace qv {

namespace {

// Spacing between the hero's rows and between the parts of today's card.
constexpr double kHeroGap = 18;

// Whole pixels for markup, written without the locale.
std::string pxText(double px) {
    char buf[32];
    // The rounded whole number is written with to_chars: 13.6 becomes "14px".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, int(std::lround(px)));
    return std::string(buf, end) + "px";
}

// Markup attributes for "Family weight" at a size in pixels: Pango reads the weight apart.
std::string fontAttributes(const std::string& face, double px) {
    // Splits at the last space: "Nunito 700" at 14 px gives font_desc="Nunito 14px" weight="700".
    const auto space = face.rfind(' ');
    return "font_desc=\"" + face.substr(0, space) + " " + pxText(px) + "\" weight=\"" +
           face.substr(space + 1) + "\"";
}

std::string escaped(const std::string& text) {
    // Names go through markup escaping, so characters such as < or & in a nickname show as typed.
    return Glib::Markup::escape_text(text);
}

// The theme the page is heading for: during a theme change the painters blend, but the
// colours chosen for cards are the final ones.
const Theme& targetTheme(const Gtk::Widget& w) {
    if (const ThemeController* c = ThemeController::find(w))
        return c->target();
    return Theme::of(w);
}

// The factor by which the user's text size enlarges body text, from the screen's resolution.
double textFactor(const Gtk::Widget& w) {
    auto screen = const_cast<Gtk::Widget&>(w).get_screen();
    const double dpi = screen ? screen->get_resolution() : 96;
    // A resolution of 120 gives a factor of 1.25; no screen counts as 96, and a non-positive
    // resolution gives 1.
    return dpi > 0 ? dpi / 96 : 1;
}

Gtk::Label* label(const std::string& text, std::initializer_list<const char*> classes,
                  int lines = 1) {
    auto* l = Gtk::make_managed<Gtk::Label>(text);
    for (const char* c : classes)
        l->get_style_context()->add_class(c);
    l->set_xalign(0);
    l->set_ellipsize(Pango::ELLIPSIZE_END);
    // Multi-line labels wrap by word, falling back to characters, and ellipsize after that many
    // lines.
    if (lines > 1) {
        l->set_line_wrap(true);
        l->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
        l->set_lines(lines);
    } else {
        l->set_single_line_mode(true);
    }
    return l;
}

// Text on the hero backdrop: cream (or pale green for quieter lines) whatever the theme.
Gtk::Label* heroLabel(const std::string& text, const std::string& font, Color color) {
    auto* l = Gtk::make_managed<Gtk::Label>();
    // Font and colour live in the markup, so the label keeps them whatever the style classes say.
    l->set_markup("<span " + font + " foreground=\"" + color.css() + "\">" + escaped(text) +
                  "</span>");
    l->set_xalign(0);
    l->set_ellipsize(Pango::ELLIPSIZE_END);
    l->set_single_line_mode(true);
    return l;
}

void setHeroText(Gtk::Label& l, const std::string& text, const std::string& font, Color color) {
    // Rewrites the label with the same span heroLabel builds, so _update can change the text
    // without rebuilding.
    l.set_markup("<span " + font + " foreground=\"" + color.css() + "\">" + escaped(text) +
                 "</span>");
}

// Today's goal as a ring: the share of the goal answered today, a check mark once done,
// otherwise the count over "of {n}". One element for screen readers.
class GoalRing : public Gtk::DrawingArea {
public:
    GoalRing() {
        set_size_request(84, 84);
        set_halign(Gtk::ALIGN_CENTER);
        set_valign(Gtk::ALIGN_CENTER);
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
            atk_object_set_role(a, ATK_ROLE_IMAGE);
        // The ring is one image element; its accessible name comes with each TodayText given to
        // set.
        setControlKey(*this, "today-ring");
    }
    void set(const TodayText& t) {
        today_ = t;
        setAccessibleName(*this, t.ringLabel);
        queue_draw();
    }
    const TodayText& today() const { return today_; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        const double w = get_allocated_width(), h = get_allocated_height();
        // The radius follows the 84-px request, 36, whatever the allocation; 6 px are left for the
        // 9-px stroke with round caps.
        const double cx = w / 2, cy = h / 2, r = 84.0 / 2 - 6;
        cr->set_line_width(9);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        paint::setColor(cr, brand::cream.withAlpha(0.18));
        cr->arc(cx, cy, r, 0, 2 * M_PI);
        cr->stroke();
        if (today_.fraction > 0) {
            paint::setColor(cr, today_.done ? brand::rightGreen : brand::amber);
            // The arc starts at twelve o'clock and runs clockwise: fraction 0.25 ends at three
            // o'clock. Nothing is drawn at 0, and done turns it from amber to green.
            cr->arc(cx, cy, r, -M_PI / 2, -M_PI / 2 + 2 * M_PI * today_.fraction);
            cr->stroke();
        }
        // Once done, the check mark replaces the count and the "of" line.
        if (today_.done) {
            paint::icon(cr, "check", 40, cx, cy, brand::cream);
            return true;
        }
        auto count = create_pango_layout("");
        count->set_markup("<span font_desc=\"Fredoka 26px\" weight=\"600\" foreground=\"" +
                          brand::cream.css() + "\">" + escaped(today_.count) + "</span>");
        auto of = create_pango_layout("");
        of->set_markup("<span font_desc=\"Nunito 12px\" weight=\"700\" foreground=\"" +
                       brand::paleGreen.css() + "\">" + escaped(today_.ofGoal) + "</span>");
        int cw, ch, ow, oh;
        count->get_pixel_size(cw, ch);
        of->get_pixel_size(ow, oh);
        // Count and "of" line overlap by 4 px and are centred together on the ring's centre.
        const double top = cy - (ch + oh - 4) / 2.0;
        cr->move_to(cx - cw / 2.0, top);
        count->show_in_cairo_context(cr);
        cr->move_to(cx - ow / 2.0, top + ch - 4);
        of->show_in_cairo_context(cr);
        return true;
    }

private:
    TodayText today_;
};

// The ring around the avatar on the switch-child button.
class AvatarRing : public Gtk::DrawingArea {
public:
    explicit AvatarRing(double size) : size_(size) {
        // 4 px each side for the ring, stroked 2.5 px outside the avatar's radius with a 2.5-px
        // line.
        set_size_request(int(size + 8), int(size + 8));
    }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        const double w = get_allocated_width(), h = get_allocated_height();
        cr->set_line_width(2.5);
        paint::setColor(cr, brand::cream.withAlpha(0.55));
        cr->arc(w / 2, h / 2, size_ / 2 + 2.5, 0, 2 * M_PI);
        cr->stroke();
        return true;
    }

private:
    double size_;
};

// The streak pill's rounded, translucent background.
class PillBin : public DrawnBin {
public:
    PillBin() : DrawnBin() {}

protected:
    Insets contentInsets() const override { return {10, 6, 12, 6}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override {
        // Radius h/2 makes both ends semicircles.
        paint::roundedRect(cr, 0, 0, w, h, h / 2);
        paint::setColor(cr, brand::cream.withAlpha(0.16));
        cr->fill();
    }
};

// The section grid: as many columns as keep a card no wider than the layout allows, cards
// of one height, 12 apart; the arrow keys move between cards.
class CardGrid : public Gtk::Container {
public:
    CardGrid(bool wide, double cardHeight) : wide_(wide), cardHeight_(cardHeight) {
        // A windowless container: it paints into its parent's window and places its children
        // itself.
        set_has_window(false);
        set_redraw_on_allocate(false);
        setControlKey(*this, "home-section-grid");
    }
    ~CardGrid() override {
        // remove goes through on_remove, which unparents the child and shrinks children_, so the
        // loop ends.
        while (!children_.empty())
            remove(*children_.front());
    }
    void append(Gtk::Widget& w) {
        // Children keep insertion order, which sets grid placement and arrow-key moves.
        children_.push_back(&w);
        w.set_parent(*this);
    }
    int columns() const { return columns_; }

protected:
    GType child_type_vfunc() const override { return Gtk::Widget::get_type(); }
    void forall_vfunc(gboolean, GtkCallback callback, gpointer data) override {
        // The loop runs over a copy, so a callback that removes a child does not disturb it.
        for (Gtk::Widget* w : std::vector<Gtk::Widget*>(children_))
            callback(w->gobj(), data);
    }
    void on_add(Gtk::Widget* w) override { append(*w); }
    void on_remove(Gtk::Widget* w) override {
        auto it = std::find(children_.begin(), children_.end(), w);
        if (it == children_.end())
            return;
        // Visibility is read before unparenting; only a visible child's removal asks for a new
        // layout.
        const bool visible = w->get_visible();
        w->unparent();
        children_.erase(it);
        if (visible)
            queue_resize();
    }
    Gtk::SizeRequestMode get_request_mode_vfunc() const override {
        return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
    }
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        minimum = 0;
        for (const Gtk::Widget* w : children_) {
            int m = 0, n = 0;
            w->get_preferred_width(m, n);
            minimum = std::max(minimum, m);
        }
        // The natural width is 420 in the wide layout and 400 otherwise, never below the widest
        // child's minimum.
        natural = std::max(minimum, wide_ ? 420 : 400);
    }
    void get_preferred_height_for_width_vfunc(int width, int& minimum,
                                              int& natural) const override {
        // The height depends only on the column count gridColumns gives for the width: each card
        // is cardHeight_ tall.
        minimum = natural = _height(gridColumns(width, wide_));
    }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override {
        // Without a width, the one-column height is used, the tallest the grid can be.
        minimum = natural = _height(1);
    }
    void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
        get_preferred_width_vfunc(minimum, natural);
    }
    void on_size_allocate(Gtk::Allocation& a) override {
        set_allocation(a);
        // columns_ is kept for the arrow keys' row step.
        columns_ = gridColumns(a.get_width(), wide_);
        // With two columns, 832 px and a 12-px gap, cards are 410 wide; the second starts at
        // floor(422) = 422 and ends at floor(832) = 832. Flooring both edges keeps neighbours from
        // overlapping and the last card flush with the edge.
        const double cardWidth = (a.get_width() - kGridGap * (columns_ - 1)) / columns_;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const int row = int(i) / columns_, column = int(i) % columns_;
            const int x = int(std::floor(column * (cardWidth + kGridGap)));
            const int right = int(std::floor(column * (cardWidth + kGridGap) + cardWidth));
            // Row offsets are truncated to whole pixels, and each card gets int(cardHeight_).
            Gtk::Allocation child(a.get_x() + x, a.get_y() + int(row * (cardHeight_ + kGridGap)),
                                  right - x, int(cardHeight_));
            children_[i]->size_allocate(child);
        }
    }
    bool on_key_press_event(GdkEventKey* event) override {
        // Left and right step one card; up and down step one row of columns_ cards.
        int step = 0;
        switch (event->keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            step = -1;
            break;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            step = 1;
            break;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            step = -columns_;
            break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            step = columns_;
            break;
        default:
            return Gtk::Container::on_key_press_event(event);
        }
        const int at = _focused();
        // When no card itself has focus, the key goes to the default handling.
        if (at < 0)
            return Gtk::Container::on_key_press_event(event);
        const int to = at + step;
        // Moves off the grid fall through as well: with 5 cards in 2 columns, Down from index 3
        // would reach index 5 and is passed on.
        if (to < 0 || to >= int(children_.size()))
            return Gtk::Container::on_key_press_event(event);
        children_[std::size_t(to)]->grab_focus();
        return true;
    }

private:
    int _height(int columns) const {
        if (children_.empty())
            return 0;
        // Rows round up: 5 cards in 2 columns take 3 rows, three card heights plus two gaps; no
        // cards take no height.
        const int rows = (int(children_.size()) + columns - 1) / columns;
        return int(std::ceil(rows * cardHeight_ + (rows - 1) * kGridGap));
    }
    int _focused() const {
        // has_focus checks each card itself, so focus inside a card's descendants gives -1.
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i]->has_focus())
                return int(i);
        return -1;
    }

    std::vector<Gtk::Widget*> children_;
    bool wide_;
    double cardHeight_;
    int columns_ = 1;
};

// The raised light card of section and shortcut cards.
PressKey* whiteCard(Gtk::Widget* content, const std::string& key, std::function<void()> onTap) {
    PressKey::Options o;
    o.onTap = std::move(onTap);
    o.radius = 22;
    o.depth = 5;
    o.margin = 14;
    o.controlKey = key;
    return Gtk::make_managed<PressKey>(content, o);
}

// A card of the choose-a-test sheet.
PressKey* testCard(TestKind kind, int count, std::function<void()> onTap) {
    // Icon, then the title over a two-line description, on a whiteCard keyed by the test's name.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
    auto* icon = iconLabel("assignment", 28);
    icon->get_style_context()->add_class("ink");
    row->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    text->set_valign(Gtk::ALIGN_CENTER);
    text->pack_start(*label(std::string(title(kind)), {"title-medium"}), Gtk::PACK_SHRINK);
    text->pack_start(*label(chooseTestLine(kind, count), {"body-medium", "on-surface-variant"}, 2),
                     Gtk::PACK_SHRINK);
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    auto* card = whiteCard(row, std::string("test-") + nameOf(kind), std::move(onTap));
    // The card's accessible name and description repeat its title and line.
    setAccessibleName(*card, std::string(title(kind)), chooseTestLine(kind, count));
    return card;
}

Task<void> switchToPicker(AppState* state) {
    // Clears the chosen child by choosing none.
    co_await state->choose(std::nullopt);
}

} // namespace

// The widgets that updates in place reach.
struct HomeScreen::Parts {
    // One section card's line, accuracy bar and card, matched to the stats by section key in
    // _update.
    struct SectionRow {
        std::string key;
        Gtk::Label* line = nullptr;
        TubeBar* bar = nullptr;
        PressKey* card = nullptr;
    };
    struct ShortcutRow {
        Shortcut kind;
        Gtk::Label* line = nullptr;
    };
    Gtk::Label* greeting = nullptr;
    Gtk::Label* pill = nullptr;
    Gtk::Widget* pillBox = nullptr;
    // Set once per build from textFactor: at 1.25 a 24-px face is written as 30px.
    double factor = 1; // the user's text size
    // The hero's fonts, enlarged with the user's text size (the pill at most 1.3 times).
    std::string font(const char* face, double px) const {
        return fontAttributes(face, px * factor);
    }
    std::string pillFont() const {
        return fontAttributes("Nunito 800", 14 * std::min(factor, 1.3));
    }
    GoalRing* ring = nullptr;
    Gtk::Label* left = nullptr;
    Gtk::Label* soFar = nullptr;
    Gtk::Label* nextUp = nullptr;
    // The section key the next-up button opens, written by _update and read when it is tapped.
    std::string nextKey;
    std::vector<ShortcutRow> shortcuts;
    std::vector<SectionRow> sections;
};

HomeScreen::HomeScreen() : Screen(Changes::household | Changes::settings | Changes::packs) {
    setControlKey(*this, "home-screen");
    // Connected before the default handler (false); once mapped the screen sits in a tree where a
    // ThemeController can be found, and rebuild tries again.
    signal_map().connect([this] { _watchTheme(); }, false);
}

HomeScreen::~HomeScreen() {
    // Disconnected so the controller cannot call back into a destroyed screen.
    themeChanged_.disconnect();
}

void HomeScreen::_watchTheme() {
    // Connects at most once however often map and rebuild call this.
    if (themeChanged_.connected())
        return;
    if (ThemeController* c = ThemeController::find(*this))
        themeChanged_ = c->signalChanged().connect([this] {
            // Only after a first build, and only when the target theme's key moves; the blending
            // steps of a change alone do nothing.
            if (!builtFor_.empty() && _themeKey() != builtTheme_)
                scheduleRebuild();
        });
}

void HomeScreen::on_size_allocate(Gtk::Allocation& allocation) {
    // The parent allocates first; the layout key is then read against the new size.
    Screen::on_size_allocate(allocation);
    // Crossing the wide width switches layouts.
    if (!builtFor_.empty() && _layoutKey() != builtLayout_)
        scheduleRebuild();
}

std::string HomeScreen::_layoutKey() const {
    const Responsive r = Responsive::of(*this);
    // Example key "wide+1.250000": the layout, whether the screen is at least 400 wide (the
    // avatar's size), and the text factor (fonts and section card height).
    return std::string(r.wide() ? "wide" : "narrow") + (r.screenWidth() >= 400 ? "+" : "-") +
           std::to_string(textFactor(*this));
}

std::string HomeScreen::_themeKey() const {
    const Theme& theme = targetTheme(*this);
    // Without a colour set, the forest colours are used, as in _build.
    const QuorColors colors = theme.colors ? *theme.colors : QuorColors::forest();
    std::string key = theme.dark() ? "dark" : "light";
    // Dark or light plus the first three clay colours as ARGB numbers; a theme change that leaves
    // these alone needs no rebuild.
    for (int i = 0; i < 3; ++i)
        key += "," + std::to_string(clayColour(colors, theme.dark(), i).toArgb());
    return key;
}

std::string HomeScreen::_structureKey() {
    AppState& s = state();
    std::string key;
    auto add = [&key](const std::string& part) {
        key += part;
        // A separator after each part keeps neighbouring parts from running together into the same
        // key.
        key += '\x1f';
    };
    const auto& pack = s.pack();
    // The pack is keyed by its address: a different pack object rebuilds even with the same
    // contents.
    add(pack ? std::to_string(reinterpret_cast<std::uintptr_t>(pack.get())) : "none");
    if (const auto& child = s.child()) {
        add(child->id);
        add(child->nickname);
        add(child->avatar);
        // Only a hash of the photo enters the key; a new photo rebuilds when its hash differs.
        add(std::to_string(std::hash<std::string>()(child->photo.value_or(""))));
    }
    add(_layoutKey());
    add(_themeKey());
    if (pack) {
        // Only whether mistakes and saved items exist is keyed; changed counts reach the shortcut
        // lines through _update.
        add(s.mistakes().empty() ? "-" : "mistakes");
        add(s.savedItems().empty() ? "-" : "saved");
    }
    return key;
}

void HomeScreen::rebuild() {
    _watchTheme();
    const std::string key = _structureKey();
    // With nothing structural changed the widgets stay and only _update runs.
    if (key != builtFor_) {
        builtFor_ = key;
        // Layout and theme keys are kept apart so the size and theme handlers can compare just
        // their own part.
        builtLayout_ = _layoutKey();
        builtTheme_ = _themeKey();
        _build();
    }
    _update();
}

void HomeScreen::_build() {
    ++structureBuilds_;
    AppState& s = state();
    destroyChildren(*this);
    // Parts pointed into the widgets just destroyed; clearing it before building means _update
    // never reaches them.
    parts_.reset();
    // Without a pack the page is only the no-pack screen; parts_ stays null, so _update does
    // nothing.
    if (!s.pack()) {
        auto* none = Gtk::make_managed<NoPackScreen>(s.child() ? s.child()->nickname : "");
        pack_start(*none, Gtk::PACK_EXPAND_WIDGET);
        show_all();
        return;
    }
    parts_ = std::make_unique<Parts>();
    // Read once per build; a changed factor changes the layout key and so forces a rebuild.
    parts_->factor = textFactor(*this);
    const ContentPack& pack = *s.pack();
    const Responsive r = Responsive::of(*this);
    const bool wide = r.wide();
    const double side = wide ? 32 : 20;
    // Colours come from the target theme, so cards built during a theme change already carry its
    // final colours.
    const Theme& theme = targetTheme(*this);
    const QuorColors colors = theme.colors ? *theme.colors : QuorColors::forest();
    const bool dark = theme.dark();
    const double factor = textFactor(*this);

    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Vertical scrolling only; WidthLimit caps the page at pageMaxWidth.
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll->set_vexpand(true);
    setControlKey(*scroll, "home-scroll");
    auto* limit = Gtk::make_managed<WidthLimit>(r.pageMaxWidth());
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->set_margin_bottom(28);
    limit->add(*column);
    scroll->add(*limit);
    pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);

    // 1. The update banner.
    column->pack_start(*Gtk::make_managed<UpdateBanner>(), Gtk::PACK_SHRINK);

    // 2. The draft strip.
    if (pack.draft) {
        auto* strip = Gtk::make_managed<Gtk::Label>();
        // Fixed dark text on an amber strip, whatever the theme.
        strip->set_markup(
            "<span font_desc=\"Nunito 13px\" weight=\"800\" foreground=\"#1A1A1A\">DRAFT "
            "content: questions not yet reviewed</span>");
        strip->set_line_wrap(true);
        strip->set_justify(Gtk::JUSTIFY_CENTER);
        auto* box = Gtk::make_managed<Gtk::EventBox>();
        box->add(*strip);
        box->override_background_color(Gdk::RGBA("#F2B33A"));
        strip->property_margin() = 6;
        setControlKey(*box, "draft-strip");
        column->pack_start(*box, Gtk::PACK_SHRINK);
    }

    // 3. The hero: greeting, then today's card (and in the wide layout the shortcuts).
    auto* heroBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kHeroGap);
    heroBox->set_margin_start(int(side));
    heroBox->set_margin_end(int(side));
    heroBox->set_margin_top(18);
    heroBox->set_margin_bottom(26);
    auto* hero = Gtk::make_managed<HeroBackdrop>(heroBox);
    setControlKey(*hero, "home-hero");
    column->pack_start(*hero, Gtk::PACK_SHRINK);

    // _Greeting
    {
        // A pack implies a chosen child here: s.child() is dereferenced without a check.
        const ChildProfile& child = *s.child();
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        // A 52-px avatar from 400 px of screen width, 44 below; the threshold is part of the
        // layout key.
        const double size = r.screenWidth() >= 400 ? 52 : 44;
        auto* ring = Gtk::make_managed<Gtk::Overlay>();
        ring->add(*Gtk::make_managed<AvatarRing>(size));
        auto* avatar = Gtk::make_managed<Avatar>(child.avatar, size, child.photo, child.nickname);
        avatar->set_halign(Gtk::ALIGN_CENTER);
        avatar->set_valign(Gtk::ALIGN_CENTER);
        ring->add_overlay(*avatar);
        ring->set_valign(Gtk::ALIGN_CENTER);
        who->pack_start(*ring, Gtk::PACK_SHRINK);
        auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        lines->set_valign(Gtk::ALIGN_CENTER);
        // Empty at build time; _update writes the greeting for the hour.
        parts_->greeting = heroLabel("", parts_->font("Nunito 700", 14), brand::paleGreen);
        lines->pack_start(*parts_->greeting, Gtk::PACK_SHRINK);
        auto* hi = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
        auto* name =
            heroLabel("Hi, " + child.nickname + "!", parts_->font("Fredoka 600", 24), brand::cream);
        hi->pack_start(*name, Gtk::PACK_SHRINK);
        hi->pack_start(*iconLabel("expand_more", 22, brand::cream), Gtk::PACK_SHRINK);
        lines->pack_start(*hi, Gtk::PACK_SHRINK);
        who->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
        auto* switchChild = Gtk::make_managed<Gtk::Button>();
        switchChild->get_style_context()->add_class("flat");
        switchChild->set_relief(Gtk::RELIEF_NONE);
        switchChild->add(*who);
        switchChild->set_halign(Gtk::ALIGN_START);
        setControlKey(*switchChild, "switch-child");
        setAccessibleName(*switchChild, "Hi, " + child.nickname + "!", "Switch to another child");
        switchChild->set_tooltip_text("Switch child");
        // The switch runs as a task on scope_, and _switchChild shows any failure as a snack bar.
        switchChild->signal_clicked().connect(
            [this] { scope_.spawn(_switchChild(), "switching child"); });
        row->pack_start(*switchChild, Gtk::PACK_EXPAND_WIDGET);

        // _Pill
        auto* pillRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
        pillRow->pack_start(*iconLabel("local_fire_department", 18, brand::streakOrange),
                            Gtk::PACK_SHRINK);
        // Empty until _update writes the streak text, tooltip and accessible name.
        parts_->pill = heroLabel("", parts_->pillFont(), brand::cream);
        pillRow->pack_start(*parts_->pill, Gtk::PACK_SHRINK);
        auto* pill = Gtk::make_managed<PillBin>();
        pill->setContent(pillRow);
        pill->set_valign(Gtk::ALIGN_CENTER);
        setControlKey(*pill, "streak-pill");
        parts_->pillBox = pill;
        row->pack_start(*pill, Gtk::PACK_SHRINK);

        // The parent button.
        auto* parent = Gtk::make_managed<Gtk::Button>();
        parent->get_style_context()->add_class("flat");
        parent->set_relief(Gtk::RELIEF_NONE);
        parent->set_size_request(48, 48);
        parent->set_valign(Gtk::ALIGN_CENTER);
        parent->add(*iconLabel("lock", 24, brand::cream));
        parent->set_tooltip_text("For parents");
        setAccessibleName(*parent, "For parents");
        setControlKey(*parent, "parent-button");
        parent->signal_clicked().connect(
            [this] { scope_.spawn(_openParent(), "opening the parent area"); });
        row->pack_start(*parent, Gtk::PACK_SHRINK);
        heroBox->pack_start(*row, Gtk::PACK_SHRINK);
    }

    // _TodayCard
    Gtk::Widget* today;
    {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kHeroGap);
        auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
        parts_->ring = Gtk::make_managed<GoalRing>();
        top->pack_start(*parts_->ring, Gtk::PACK_SHRINK);
        auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
        lines->set_valign(Gtk::ALIGN_CENTER);
        auto* caption = heroLabel("TODAY'S GOAL", parts_->font("Nunito 800", 12), brand::paleGreen);
        lines->pack_start(*caption, Gtk::PACK_SHRINK);
        parts_->left = heroLabel("", parts_->font("Fredoka 600", 22), brand::cream);
        lines->pack_start(*parts_->left, Gtk::PACK_SHRINK);
        parts_->soFar = heroLabel("", parts_->font("Nunito 700", 14), brand::paleGreen);
        // no_show_all keeps show_all from revealing the line; _update shows it only when TodayText
        // has a soFar line.
        parts_->soFar->set_no_show_all(true);
        lines->pack_start(*parts_->soFar, Gtk::PACK_SHRINK);
        top->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
        box->pack_start(*top, Gtk::PACK_SHRINK);

        auto* keyRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        parts_->nextUp = Gtk::make_managed<Gtk::Label>();
        parts_->nextUp->set_xalign(0);
        parts_->nextUp->set_ellipsize(Pango::ELLIPSIZE_END);
        keyRow->pack_start(*parts_->nextUp, Gtk::PACK_EXPAND_WIDGET);
        PressKey::Options o;
        o.face = brand::buttonAmber;
        o.radius = 18;
        o.depth = 5;
        o.margin = 14;
        o.controlKey = "next-up";
        o.glow = true;
        // With no sections the next-up key gets no arrow and no tap and is made insensitive.
        const bool any = !pack.sections.empty();
        if (any) {
            keyRow->pack_start(*iconLabel("play_arrow", 26, brand::buttonAmberText),
                               Gtk::PACK_SHRINK);
            // Looks the section up by the current nextKey when tapped, so the latest _update
            // decides what opens; without a pack nothing happens.
            o.onTap = [this] {
                AppState& st = state();
                if (!st.pack())
                    return;
                for (const PackSection& section : st.pack()->sections)
                    if (section.key == parts_->nextKey)
                        return _openSection(section);
            };
        }
        auto* next = Gtk::make_managed<PressKey>(keyRow, o);
        next->set_sensitive(any);
        box->pack_start(*next, Gtk::PACK_SHRINK);
        auto* glass = Gtk::make_managed<Glass>(box);
        setControlKey(*glass, "today-card");
        today = glass;
    }

    // _ActionRow
    const auto cards = shortcutCards(int(s.mistakes().size()), int(s.savedItems().size()));
    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, wide ? 16 : 10);
    actions->set_homogeneous(true);
    setControlKey(*actions, "action-row");
    {
        const bool alone = cards.size() == 1;
        // Reader packs use smaller tiles: 46 px against 52 here, 52 against 60 in the section
        // grid.
        const double tile = pack.reader ? 46 : 52;
        for (const ShortcutCard& c : cards) {
            auto* title = label(c.title, {"title-medium"});
            auto* line = label(c.line, {"body-small", "on-surface-variant"}, 2);
            auto* clay =
                Gtk::make_managed<ClayTile>(clayColour(colors, dark, c.colour), c.icon, tile);
            clay->set_halign(Gtk::ALIGN_START);
            clay->set_valign(Gtk::ALIGN_START);
            Gtk::Box* content;
            // A single shortcut becomes a wide row ending in a chevron; several are stacked tile,
            // spacer, title and line in a homogeneous row.
            if (alone) {
                content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
                clay->set_valign(Gtk::ALIGN_CENTER);
                content->pack_start(*clay, Gtk::PACK_SHRINK);
                auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
                text->set_valign(Gtk::ALIGN_CENTER);
                text->pack_start(*title, Gtk::PACK_SHRINK);
                text->pack_start(*line, Gtk::PACK_SHRINK);
                content->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
                auto* chevron = iconLabel("chevron_right", 28);
                chevron->get_style_context()->add_class("on-surface-variant");
                content->pack_start(*chevron, Gtk::PACK_SHRINK);
            } else {
                content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
                content->pack_start(*clay, Gtk::PACK_SHRINK);
                // The expanding empty box pushes title and line to the card's foot.
                content->pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);
                title->set_margin_top(8);
                content->pack_start(*title, Gtk::PACK_SHRINK);
                content->pack_start(*line, Gtk::PACK_SHRINK);
            }
            std::function<void()> tap;
            switch (c.kind) {
            case Shortcut::practiceTest:
                tap = [this] { scope_.spawn(_chooseTest(), "choosing a test"); };
                break;
            case Shortcut::mistakes:
                tap = [this] { _openItems(state().mistakes(), "My mistakes"); };
                break;
            case Shortcut::saved:
                tap = [this] { _openItems(state().savedItems(), "Saved questions"); };
                break;
            }
            auto* card = whiteCard(content, c.key, tap);
            setAccessibleName(*card, c.title, c.line);
            actions->pack_start(*card, Gtk::PACK_EXPAND_WIDGET);
            // The line label is kept so _update can rewrite it with new counts.
            parts_->shortcuts.push_back({c.kind, line});
        }
    }

    if (wide) {
        auto* row = Gtk::make_managed<Gtk::Grid>();
        row->set_column_homogeneous(true);
        today->set_margin_end(8);
        today->set_hexpand(true);
        actions->set_margin_start(8);
        actions->set_hexpand(true);
        // Twelve equal columns: today's card spans five, the shortcuts seven, with 8 px of margin
        // between them.
        row->attach(*today, 0, 0, 5, 1);
        row->attach(*actions, 5, 0, 7, 1);
        heroBox->pack_start(*row, Gtk::PACK_SHRINK);
    } else {
        // In the narrow layout the shortcuts leave the hero and sit below it in the page column.
        heroBox->pack_start(*today, Gtk::PACK_SHRINK);
        actions->set_margin_start(int(side));
        actions->set_margin_end(int(side));
        actions->set_margin_top(18);
        column->pack_start(*actions, Gtk::PACK_SHRINK);
    }

    // 5. The heading row.
    {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
        row->set_margin_start(int(side));
        row->set_margin_end(int(side));
        row->set_margin_top(24);
        row->set_margin_bottom(12);
        auto* pick = label("Pick a skill", {"title-large", "ink"});
        // The heading never ellipsizes; the pack heading beside it gives way instead.
        pick->set_ellipsize(Pango::ELLIPSIZE_NONE);
        row->pack_start(*pick, Gtk::PACK_SHRINK);
        auto* which = label(packHeading(pack), {"body-medium", "on-surface-variant"});
        which->set_xalign(1);
        which->set_valign(Gtk::ALIGN_CENTER);
        setControlKey(*which, "pack-heading");
        row->pack_start(*which, Gtk::PACK_EXPAND_WIDGET);
        column->pack_start(*row, Gtk::PACK_SHRINK);
    }

    // 6. The section grid.
    {
        // Card height comes from the text factor, which the layout key tracks.
        auto* grid = Gtk::make_managed<CardGrid>(wide, sectionCardHeight(factor));
        grid->set_margin_start(int(side));
        grid->set_margin_end(int(side));
        const double tile = pack.reader ? 52 : 60;
        int i = 0;
        for (const PackSection& section : pack.sections) {
            // Sections take clay colours by index, from the same source as the theme key's first
            // three.
            const Color colour = clayColour(colors, dark, i++);
            auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
            auto* clay = Gtk::make_managed<ClayTile>(
                colour, sectionIcon(section.key, section.battery), tile);
            clay->set_valign(Gtk::ALIGN_CENTER);
            content->pack_start(*clay, Gtk::PACK_SHRINK);
            auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
            text->set_valign(Gtk::ALIGN_CENTER);
            text->pack_start(*label(section.name, {"title-medium"}, 2), Gtk::PACK_SHRINK);
            auto* line = label("", {"body-small", "on-surface-variant"});
            text->pack_start(*line, Gtk::PACK_SHRINK);
            auto* bar = Gtk::make_managed<TubeBar>(0, colour, 10);
            // Hidden until _update has stats for the section.
            bar->set_no_show_all(true);
            bar->set_margin_top(4);
            text->pack_start(*bar, Gtk::PACK_SHRINK);
            content->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
            // The key is captured rather than the section, and the section is found in the current
            // pack when tapped.
            const std::string key = section.key;
            auto* card = whiteCard(content, "section-" + section.key, [this, key] {
                AppState& st = state();
                if (!st.pack())
                    return;
                for (const PackSection& sec : st.pack()->sections)
                    if (sec.key == key)
                        return _openSection(sec);
            });
            grid->append(*card);
            parts_->sections.push_back({section.key, line, bar, card});
        }
        column->pack_start(*grid, Gtk::PACK_SHRINK);
    }
    show_all();
}

void HomeScreen::_update() {
    if (!parts_)
        return;
    AppState& s = state();
    // A build made without a pack has no parts to fill; the checks above return before any widget
    // is touched.
    if (!s.pack())
        return;
    const ContentPack& pack = *s.pack();
    const auto stats = s.currentStats();

    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // The greeting follows the local hour and is rewritten on every update.
    localtime_r(&t, &local);
    setHeroText(*parts_->greeting, greeting(local.tm_hour), parts_->font("Nunito 700", 14),
                brand::paleGreen);

    const PillText pill = streakPill(s.streak());
    setHeroText(*parts_->pill, pill.text, parts_->pillFont(), brand::cream);
    parts_->pillBox->set_tooltip_text(pill.tooltip);
    // The pill's tooltip also serves as its accessible name, after "Streak: ".
    setAccessibleName(*parts_->pillBox, "Streak: " + pill.tooltip);

    const TodayText today = todayText(s.answeredToday(), s.roundLength(), stats);
    parts_->ring->set(today);
    setHeroText(*parts_->left, today.left, parts_->font("Fredoka 600", 22), brand::cream);
    if (today.soFar) {
        setHeroText(*parts_->soFar, *today.soFar, parts_->font("Nunito 700", 14), brand::paleGreen);
        parts_->soFar->show();
    } else {
        parts_->soFar->hide();
    }

    const PackSection* next = nextUpSection(pack, stats);
    // With no next section nextKey is empty and the label reads "All tried".
    parts_->nextKey = next ? next->key : "";
    parts_->nextUp->set_markup(
        "<span font_desc=\"Nunito 16px\" weight=\"600\" foreground=\"#1A1A1A\">" +
        (next ? "Next up: <span weight=\"900\">" + escaped(next->name) + "</span>"
              : std::string("All tried")) +
        "</span>");
    // The PressKey around the label carries the button's accessible name, found as the label's
    // ancestor.
    if (auto* key = parts_->nextUp->get_ancestor(PressKey::get_type()))
        setAccessibleName(*key, next ? "Next up: " + next->name : "All tried");

    const auto cards = shortcutCards(int(s.mistakes().size()), int(s.savedItems().size()));
    // Only the lines change here; which shortcut cards exist was fixed by the build.
    for (auto& row : parts_->shortcuts) {
        for (const ShortcutCard& c : cards)
            if (c.kind == row.kind)
                row.line->set_text(c.line);
    }

    for (auto& row : parts_->sections) {
        auto it = stats.find(row.key);
        const std::optional<SectionStats> st =
            it == stats.end() ? std::nullopt : std::optional(it->second);
        row.line->set_text(sectionLine(st));
        if (st) {
            // The bar shows accuracy: 6 correct of 8 answered gives 0.75; none answered gives 0.
            row.bar->setFraction(st->answered > 0 ? double(st->correct) / st->answered : 0);
            row.bar->show();
        } else {
            row.bar->hide();
        }
        // The section's name is looked up in the pack by key for the card's accessible name.
        for (const PackSection& section : pack.sections)
            if (section.key == row.key)
                setAccessibleName(*row.card, section.name, sectionLine(st));
    }
}

void HomeScreen::_openSection(const PackSection& section) {
    PracticeRequest request;
    request.section = section;
    request.title = section.name;
    openPractice(*this, std::move(request));
}

void HomeScreen::_openItems(std::vector<Item> items, std::string title) {
    PracticeRequest request;
    request.items = std::move(items);
    request.title = std::move(title);
    openPractice(*this, std::move(request));
}

Task<void> HomeScreen::_switchChild() {
    try {
        // Any std::exception from choosing no child is shown as a snack bar.
        auto work = switchToPicker(&state());
        co_await std::move(work);
    } catch (const std::exception& e) {
        showSnackBar(*this, e.what());
    }
}

Task<void> HomeScreen::_openParent() {
    std::function<Gtk::Widget*()> make = []() -> Gtk::Widget* {
        return Gtk::make_managed<ParentScreen>();
    };
    // The parent screen is made by the factory handed to pushBehindGate, not here.
    auto gate = pushBehindGate(*this, std::move(make));
    co_await std::move(gate);
}

Task<void> HomeScreen::_chooseTest() {
    AppState& s = state();
    if (!s.pack())
        co_return;
    auto* sheet = Gtk::make_managed<BottomSheet>("Choose a test", "choose-test");
    for (TestKind kind : s.testKinds()) {
        const int count = questionCount(*s.pack(), kind, s.perSection(kind));
        // Each card closes the sheet with its kind, which becomes the awaited answer.
        sheet->content().pack_start(*testCard(kind, count, [sheet, kind] { sheet->close(kind); }),
                                    Gtk::PACK_SHRINK);
    }
    // Cards are 12 px apart in the sheet's content box.
    sheet->content().set_spacing(12);
    sheet->show_all();
    auto answer = showSheet<TestKind>(*this, *sheet);
    std::optional<TestKind> picked = co_await std::move(answer);
    // A picked test only shows a notice; nothing is started.
    if (picked)
        showSnackBar(*this, "Practice tests are coming soon.");
}

} // namespace qv
