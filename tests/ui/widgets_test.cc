// The drawn pieces and the theme in real GTK widgets (run under Xvfb): key presses, fills,
// sizes, the backdrop blur (also inside groups), reduced motion, control keys, theme switching,
// kept layers that follow the theme, the size and what lies behind, and the splash's shadow.
#include "src/home/splash_screen.h"
#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/glass.h"
#include "src/ui/hero_card.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/press_key.h"
#include "src/ui/responsive.h"
#include "src/ui/rings.h"
#include "src/ui/star_coin.h"
#include "src/ui/theme_controller.h"
#include "src/ui/tube_bar.h"
#include "tests/kit_gallery/gallery.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>

namespace qv {
namespace {

// Spins the GTK main loop for a fixed wall-clock span, draining queued events over and over until
// the deadline, so timer-driven animations get time to advance; pumpFor(250) comfortably outlasts
// the key's press animation.
void pumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        while (Gtk::Main::events_pending())
            Gtk::Main::iteration(false);
}

// Handles only what is already queued and returns as soon as the queue is empty, so it never waits
// for a timer to fire.
void pump() {
    while (Gtk::Main::events_pending())
        Gtk::Main::iteration(false);
}

// Flips GTK's global animation setting, which calm() and the theme blending read; tests that turn
// it on switch it back off before they end.
void setAnimations(bool on) {
    Gtk::Settings::get_default()->property_gtk_enable_animations() = on;
}

// Channel values 0–255 as stored by Cairo, so colour channels are premultiplied by alpha.
struct Pixel {
    int r, g, b, a;
};

// Reads one pixel with no bounds check, so x and y must lie inside the surface; flush first so
// drawing still pending in Cairo reaches memory, and each ARGB32 pixel takes four bytes along its
// row.
Pixel at(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
    s->flush();
    const uint8_t* p = s->get_data() + y * s->get_stride() + x * 4;
    return {p[2], p[1], p[0], p[3]}; // premultiplied BGRA in memory
}

// Compares red, green and blue only and ignores alpha, so it is meaningful on opaque pixels; a
// Color channel of 0.5 becomes int(128.0) = 128.
bool near(Pixel p, const Color& c, int tolerance = 6) {
    auto ch = [](double v) { return int(v * 255 + 0.5); };
    return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
           std::abs(p.b - ch(c.b)) <= tolerance;
}

// Paints a piece with a margin of transparent room around it, so shadows show.
Cairo::RefPtr<Cairo::ImageSurface> paintWithRoom(PressKey& key, int w, int h, int room) {
    // The surface is larger than the piece by room on each side (120×60 with room 30 gives
    // 180×120), and the translate puts the piece's own origin at (room, room).
    auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w + 2 * room, h + 2 * room);
    auto cr = Cairo::Context::create(s);
    cr->translate(room, room);
    key.paint(cr, w, h);
    s->flush();
    return s;
}

// Every test starts from the forest palette, light appearance and animations off, so palette,
// appearance or animation changes made by an earlier test do not carry over.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        ThemeController::forScreen(Gdk::Screen::get_default())
            .set(AppPalette::forest, Appearance::light);
        setAnimations(false);
        pump();
    }
};

// The handler records each emission in order; animations start off from SetUp, so both set calls
// are real changes and exactly two values are expected.
TEST_F(Widgets, CalmFollowsTheSetting) {
    std::vector<bool> seen;
    sigc::connection c = signalCalmChanged().connect([&](bool v) { seen.push_back(v); });
    setAnimations(true);
    EXPECT_FALSE(calm());
    setAnimations(false);
    EXPECT_TRUE(calm());
    c.disconnect();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// A key built with empty Options has no action, so it reports no depth and ignores the active
// state that would press a live key.
TEST_F(Widgets, StillKeyHasNoEdgeNoShadowAndDoesNotMove) {
    Gtk::OffscreenWindow window;
    auto* still =
        Gtk::make_managed<PressKey>(Gtk::make_managed<Gtk::Label>("Still"), PressKey::Options{});
    window.add(*still);
    window.show_all();
    pump();
    EXPECT_FALSE(still->pressable());
    EXPECT_EQ(still->depth(), 0);
    still->set_state_flags(Gtk::STATE_FLAG_ACTIVE, false);
    pump();
    EXPECT_FALSE(still->pressed());
    EXPECT_EQ(still->offset(), 0);

    // Scans every row from the face's bottom to the surface's bottom across the full width; any
    // nonzero alpha there would be an edge or a shadow.
    const int w = 120, h = 60, room = 30;
    auto s = paintWithRoom(*still, w, h, room);
    // Nothing below or beside the face: no edge, no soft shadow.
    for (int y = room + h; y < 2 * room + h; ++y)
        for (int x = 0; x < w + 2 * room; ++x)
            ASSERT_EQ(at(s, x, y).a, 0) << x << "," << y;
    // Two pixels above the face's bottom the still key shows its face colour, the same spot where
    // the live key below shows its edge.
    EXPECT_TRUE(near(at(s, room + w / 2, room + h - 2), still->face()));

    // A pressable key with the same face shows its edge and casts a shadow.
    PressKey live(nullptr, {[] {}});
    // The live key is painted into the same geometry, so the only difference in the samples comes
    // from it having an action; eight pixels below the face a nonzero alpha shows the shadow.
    auto l = paintWithRoom(live, w, h, room);
    EXPECT_TRUE(near(at(l, room + w / 2, room + h - 2), live.edge()));
    EXPECT_GT(at(l, room + w / 2, room + h + 8).a, 0);
}

// A key with an action and otherwise default options reports depth 6 but sinks to an offset of 5
// when pressed.
TEST_F(Widgets, KeySinksWhenPressedAnimatedUnlessCalm) {
    Gtk::OffscreenWindow window;
    int taps = 0;
    auto* key = Gtk::make_managed<PressKey>(Gtk::make_managed<Gtk::Label>("Go"),
                                            PressKey::Options{[&] { ++taps; }});
    window.add(*key);
    window.show_all();
    pump();
    ASSERT_EQ(key->depth(), 6);

    // Calm: straight to the pressed position.
    key->set_state_flags(Gtk::STATE_FLAG_ACTIVE, false);
    // With animations off the offset changes in the same call, with no pump needed.
    EXPECT_TRUE(key->pressed());
    EXPECT_EQ(key->offset(), 5);
    key->unset_state_flags(Gtk::STATE_FLAG_ACTIVE);
    EXPECT_EQ(key->offset(), 0);

    // Animated: starts at rest and arrives after about 90 ms.
    setAnimations(true);
    key->set_state_flags(Gtk::STATE_FLAG_ACTIVE, false);
    // Right after the press the offset has not yet reached 5, which shows the motion is animated
    // rather than instant.
    EXPECT_LT(key->offset(), 5);
    pumpFor(250);
    EXPECT_EQ(key->offset(), 5);
    key->unset_state_flags(Gtk::STATE_FLAG_ACTIVE);
    pumpFor(250);
    EXPECT_EQ(key->offset(), 0);
    setAnimations(false);

    // Keyboard activation runs the action.
    key->activate();
    pumpFor(400);
    EXPECT_EQ(taps, 1);
}

// The Options fields are positional; the final string becomes both the widget name and the
// accessible id checked below.
TEST_F(Widgets, ControlKeysAndRoles) {
    PressKey live(Gtk::make_managed<Gtk::Label>("Parent"),
                  {[] {}, {}, {}, 20, 6, 16, "parent-button"});
    PressKey still(Gtk::make_managed<Gtk::Label>("Card"), {});
    EXPECT_EQ(live.get_name(), "parent-button");
    AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(live.gobj()));
    EXPECT_STREQ(atk_object_get_accessible_id(a), "parent-button");
    EXPECT_EQ(atk_object_get_role(a), ATK_ROLE_PUSH_BUTTON);
    // A pressable key exposes the push-button role and ATK's action interface, while a key without
    // an action has neither the role nor keyboard focus.
    EXPECT_TRUE(ATK_IS_ACTION(a));
    EXPECT_NE(atk_object_get_role(gtk_widget_get_accessible(GTK_WIDGET(still.gobj()))),
              ATK_ROLE_PUSH_BUTTON);
    EXPECT_FALSE(still.get_can_focus());

    Gtk::Label label("x");
    // setControlKey works on any widget, setting the widget name and the accessible id to the same
    // string.
    setControlKey(label, "next-up");
    EXPECT_EQ(label.get_name(), "next-up");
    EXPECT_STREQ(atk_object_get_accessible_id(gtk_widget_get_accessible(GTK_WIDGET(label.gobj()))),
                 "next-up");
}

TEST_F(Widgets, TubeBarClampsItsFill) {
    const Color fill = Color::rgb(0x2E9D5B);
    const Color track = Color::rgb(0xEEE8DC);
    struct Case {
        double fraction;
        bool leftFilled, rightFilled;
    };
    for (Case c : {Case{1.3, true, true}, Case{-0.2, false, false}, Case{0.5, true, false}}) {
        SCOPED_TRACE(c.fraction);
        TubeBar bar(c.fraction, fill, 12);
        auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 200, 12);
        bar.paint(Cairo::Context::create(s), 200, 12);
        // Sampled at 55% of the height, where the gradient passes through the colour.
        EXPECT_EQ(near(at(s, 10, 7), fill, 20), c.leftFilled);
        EXPECT_EQ(near(at(s, 190, 7), fill, 20), c.rightFilled);
        // Where the bar is not filled, the right sample must match the track colour with the
        // default tolerance of 6, while the fill check allows 20.
        if (!c.rightFilled) {
            EXPECT_TRUE(near(at(s, 190, 7), track));
        }
    }
}

// PACK_SHRINK keeps the row from stretching the coins, so each allocation is the coin's own size
// of 52×56 whatever its state.
TEST_F(Widgets, WonAndEmptyStarCoinsTakeTheSameSpace) {
    Gtk::OffscreenWindow window;
    Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* won = Gtk::make_managed<StarCoin>(true);
    auto* empty = Gtk::make_managed<StarCoin>(false);
    row.pack_start(*won, Gtk::PACK_SHRINK);
    row.pack_start(*empty, Gtk::PACK_SHRINK);
    window.add(row);
    window.show_all();
    pump();
    EXPECT_EQ(won->get_allocated_width(), 52);
    EXPECT_EQ(won->get_allocated_height(), 56);
    EXPECT_EQ(empty->get_allocated_width(), won->get_allocated_width());
    EXPECT_EQ(empty->get_allocated_height(), won->get_allocated_height());
}

// The provider sits above application priority so the split gradient overrides whatever the theme
// gives a box.
TEST_F(Widgets, GlassBlursWhatIsBehindIt) {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(".split { background-image: linear-gradient(to right, black 50%, "
                        "white 50%); }");
    Gtk::OffscreenWindow window;
    Gtk::Box box;
    box.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 100);
    box.get_style_context()->add_class("split");
    box.set_size_request(400, 200);
    // Centred in the 400×200 box, the 300×120 glass spans x 50–350 and y 40–160, so row 10 lies
    // above it and row 100 passes through it.
    auto* glass = Gtk::make_managed<Glass>();
    glass->set_size_request(300, 120);
    glass->set_halign(Gtk::ALIGN_CENTER);
    glass->set_valign(Gtk::ALIGN_CENTER);
    box.pack_start(*glass, true, true);
    window.add(box);
    window.show_all();
    pump();
    auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 200);
    // gtk_widget_draw renders the whole window into this surface, and the samples read that
    // result.
    gtk_widget_draw(GTK_WIDGET(window.gobj()), Cairo::Context::create(s)->cobj());
    // Outside the glass the split is sharp; inside it has become a soft ramp.
    EXPECT_LT(at(s, 190, 10).r, 10);
    EXPECT_GT(at(s, 210, 10).r, 245);
    const int left = at(s, 190, 100).r, right = at(s, 210, 100).r;
    EXPECT_GT(left, 60);
    EXPECT_LT(right, 215);
    EXPECT_LT(left, right);
}

// Renders the window and everything in it into a fresh surface of the given size, as each frame is
// taken in the tests below.
Cairo::RefPtr<Cairo::ImageSurface> drawWindow(Gtk::Window& window, int w, int h) {
    auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), Cairo::Context::create(s)->cobj());
    return s;
}

// Two frames are drawn from the same background before it changes, then the gradient is reversed;
// the blur must track the new background rather than repeat the old one.
TEST_F(Widgets, GlassFollowsWhatIsBehindItFromFrameToFrame) {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(
        ".split { background-image: linear-gradient(to right, black 50%, white 50%); }"
        ".flipped { background-image: linear-gradient(to right, white 50%, black 50%); }");
    Gtk::OffscreenWindow window;
    Gtk::Box box;
    box.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 100);
    box.get_style_context()->add_class("split");
    box.set_size_request(400, 200);
    auto* glass = Gtk::make_managed<Glass>();
    glass->set_size_request(300, 120);
    glass->set_halign(Gtk::ALIGN_CENTER);
    glass->set_valign(Gtk::ALIGN_CENTER);
    box.pack_start(*glass, true, true);
    window.add(box);
    window.show_all();
    pump();
    for (int frame = 0; frame < 2; ++frame) {
        auto s = drawWindow(window, 400, 200);
        EXPECT_LT(at(s, 190, 100).r, at(s, 210, 100).r) << "frame " << frame;
        // Column 60 lies 10 px inside the glass over the black half, yet its red must be above 0.
        EXPECT_GT(at(s, 60, 100).r, 0);
    }
    box.get_style_context()->remove_class("split");
    box.get_style_context()->add_class("flipped");
    pump();
    auto s = drawWindow(window, 400, 200);
    // After the flip, the left sample must be the brighter one and column 60 must read above 200,
    // over what is now white.
    EXPECT_GT(at(s, 190, 100).r, at(s, 210, 100).r);
    EXPECT_GT(at(s, 60, 100).r, 200);
}

// A box that draws itself and its children into a pushed group, as a stack's cross-fade does.
class GroupBox : public Gtk::Box {
protected:
    // Pushing a group sends the box and its children, the glass included, to an intermediate
    // surface that is then painted as one, so the glass does not draw directly onto the window's
    // target.
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        cr->push_group();
        Gtk::Box::on_draw(cr);
        cr->pop_group_to_source();
        cr->paint();
        return false;
    }
};

// A glass inside a parent drawn as a group (with opacity, or pushing one itself), on a window of
// a flat colour. The parent's own background is the glass's backdrop; the window's shows only
// where the parent leaves it clear.
struct GroupedGlass {
    Gtk::OffscreenWindow window;
    Gtk::Box outer;
    GroupBox grouped;
    Gtk::Box faded;
    // The glass is managed, so it belongs to the parent it is packed into rather than to this
    // struct.
    Glass* glass = Gtk::make_managed<Glass>();

    GroupedGlass(bool ownGroup, const std::string& outerCss, const std::string& parentCss,
                 double opacity) {
        auto css = Gtk::CssProvider::create();
        // outerCss is added after the transparent defaults, so a background it sets overrides
        // them.
        css->load_from_data(".outer { background-image: none; background-color: transparent; " +
                            outerCss + " } .parent { " + parentCss + " }");
        // Only the chosen box is styled, given the opacity and put in the tree; the other stays
        // unused.
        Gtk::Box& parent = ownGroup ? grouped : faded;
        for (Gtk::Widget* w :
             {static_cast<Gtk::Widget*>(&outer), static_cast<Gtk::Widget*>(&parent)})
            w->get_style_context()->add_provider(css,
                                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 100);
        outer.get_style_context()->add_class("outer");
        parent.get_style_context()->add_class("parent");
        parent.set_opacity(opacity);
        outer.set_size_request(400, 200);
        glass->set_size_request(300, 120);
        glass->set_halign(Gtk::ALIGN_CENTER);
        glass->set_valign(Gtk::ALIGN_CENTER);
        parent.pack_start(*glass, true, true);
        outer.pack_start(parent, true, true);
        window.add(outer);
        window.show_all();
        pump();
    }
    // Members are destroyed in reverse order, with outer and the boxes before window, so outer is
    // taken out of the window first rather than destroyed while still its child.
    ~GroupedGlass() { window.remove(); }
};

TEST_F(Widgets, GlassInsideAGroupBlursWhatItsParentPaintedBehindIt) {
    struct Case {
        const char* name;
        bool ownGroup;
        double opacity;
    };
    // Each case puts the glass in a parent that is composited as a group: through opacity below 1,
    // through GroupBox's pushed group, or through both.
    for (Case c : {Case{"parent with opacity", false, 0.5}, Case{"pushed group", true, 1.0},
                   Case{"pushed group with opacity", true, 0.6}}) {
        GroupedGlass g(c.ownGroup, "background-color: #0000FF;", "background-color: #FF0000;",
                       c.opacity);
        for (int frame = 0; frame < 2; ++frame) {
            auto s = drawWindow(g.window, 400, 200);
            // Beside the glass the parent's red lies over the window's blue; inside it the glass
            // shows the same red, washed a little lighter, not the blue under the whole group.
            const Pixel beside = at(s, 30, 100), inside = at(s, 200, 100);
            EXPECT_NEAR(inside.r, beside.r, 6) << c.name << ", frame " << frame;
            // The inside may hold at most 50 more blue than the pixel beside it, more than that
            // would show the window's blue under the group rather than the parent's red.
            EXPECT_GE(inside.b, beside.b) << c.name;
            EXPECT_LE(inside.b, beside.b + 50) << c.name;
        }
    }
}

TEST_F(Widgets, GlassInsideAClearGroupBlursWhatLiesUnderTheGroup) {
    for (bool ownGroup : {false, true}) {
        GroupedGlass g(ownGroup,
                       "background-image: linear-gradient(to right, black 50%, white 50%);",
                       "background-color: transparent;", ownGroup ? 1.0 : 0.999);
        auto s = drawWindow(g.window, 400, 200);
        // The sharp split under the group has become a soft ramp inside the glass.
        EXPECT_LT(at(s, 190, 10).r, 10);
        EXPECT_GT(at(s, 210, 10).r, 245);
        const int left = at(s, 190, 100).r, right = at(s, 210, 100).r;
        EXPECT_GT(left, 60) << ownGroup;
        EXPECT_LT(right, 215) << ownGroup;
        EXPECT_LT(left, right) << ownGroup;
    }
}

// The glass is neither aligned nor sized smaller, so it fills the whole 300×120 surface and its
// blur reaches past the left and right edges.
TEST_F(Widgets, GlassAtTheSurfaceEdgeBlursAsIfTheEdgeWentOn) {
    // Fine stripes across a glass that fills the whole surface, so its blur reaches past the
    // left and right edges: the stripes are smoothed out right up to them.
    auto css = Gtk::CssProvider::create();
    css->load_from_data(".stripes { background-image: repeating-linear-gradient(to bottom, "
                        "black 0px, black 4px, white 4px, white 8px); }");
    Gtk::OffscreenWindow window;
    Gtk::Box box;
    box.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 100);
    box.get_style_context()->add_class("stripes");
    auto* glass = Gtk::make_managed<Glass>();
    glass->set_size_request(300, 120);
    box.pack_start(*glass, true, true);
    window.add(box);
    window.show_all();
    pump();
    auto s = drawWindow(window, 300, 120);
    const int middle = at(s, 150, 60).r;
    // Columns 2 and 297 sit at the edges and 150 in the middle; over rows 40–80 each must vary by
    // at most 12 and sit within 12 of the middle value.
    for (int x : {2, 150, 297}) {
        int lo = 255, hi = 0;
        for (int y = 40; y <= 80; ++y) {
            lo = std::min(lo, at(s, x, y).r);
            hi = std::max(hi, at(s, x, y).r);
        }
        EXPECT_LE(hi - lo, 12) << "column " << x;
        EXPECT_NEAR(at(s, x, 60).r, middle, 12) << "column " << x;
    }
}

TEST_F(Widgets, HeroCardFollowsThemeAndSize) {
    auto& themes = ThemeController::forScreen(Gdk::Screen::get_default());
    Gtk::OffscreenWindow window;
    auto* card = Gtk::make_managed<HeroCard>();
    card->set_size_request(300, 300);
    window.add(*card);
    window.show_all();
    pump();
    // Low in the card, below the rays, the fill has nearly reached hero shaded by −0.07.
    auto bottomOf = [&](int h) { return at(drawWindow(window, 300, 400), 150, h - 4); };
    const Color forest = shade(QuorColors::forest().hero, -0.07);
    const Color ocean = shade(QuorColors::ocean().hero, -0.07);
    EXPECT_TRUE(near(bottomOf(300), forest, 4));
    EXPECT_TRUE(near(bottomOf(300), forest, 4));
    themes.setPalette(AppPalette::ocean);
    pump();
    EXPECT_TRUE(near(bottomOf(300), ocean, 4));
    // check_resize makes the offscreen window allocate the new size request right away, before the
    // pump and the height check.
    card->set_size_request(300, 380);
    gtk_container_check_resize(GTK_CONTAINER(window.gobj()));
    pump();
    ASSERT_EQ(card->get_allocated_height(), 380);
    EXPECT_TRUE(near(bottomOf(380), ocean, 4));
    // Puts back the palette SetUp uses.
    themes.setPalette(AppPalette::forest);
}

// GTK hands back a newly allocated GdkRGBA for the property, which is copied into a Color and then
// freed with gdk_rgba_free.
Color buttonBackground(Gtk::Widget& w) {
    GdkRGBA* c = nullptr;
    gtk_style_context_get(w.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, "background-color",
                          &c, nullptr);
    Color out{c->red, c->green, c->blue, c->alpha};
    gdk_rgba_free(c);
    return out;
}

TEST_F(Widgets, ThemeSwitchesProvidersAndFollowsDarkPreference) {
    auto& themes = ThemeController::forScreen(Gdk::Screen::get_default());
    Gtk::OffscreenWindow window;
    Gtk::Button filled("Go");
    filled.get_style_context()->add_class("filled");
    window.add(filled);
    window.show_all();
    pump();
    EXPECT_EQ(buttonBackground(filled), Color::rgb(0x2F6F5E));

    // setByName takes a palette name and an appearance name as strings, applying both in one call.
    themes.setByName("ocean", "light");
    pump();
    EXPECT_EQ(buttonBackground(filled), Color::rgb(0x1D4ED8));
    EXPECT_EQ(QuorColors::of(filled).ink, Color::rgb(0x1E3A8A));

    themes.setAppearance(Appearance::dark);
    pump();
    EXPECT_TRUE(themes.dark());
    EXPECT_EQ(buttonBackground(filled), Color::rgb(0x8FD6BF));
    EXPECT_EQ(Theme::of(filled).background, Color::rgb(0x0E1828));

    // Device appearance follows GTK's preference (no portal in the test session).
    auto settings = Gtk::Settings::get_default();
    // In system appearance, dark() follows GTK's prefer-dark setting right away with no pump
    // between.
    themes.setAppearance(Appearance::system);
    settings->property_gtk_application_prefer_dark_theme() = false;
    EXPECT_FALSE(themes.dark());
    settings->property_gtk_application_prefer_dark_theme() = true;
    EXPECT_TRUE(themes.dark());
    settings->property_gtk_application_prefer_dark_theme() = false;
    EXPECT_FALSE(themes.dark());

    // With motion allowed the painters' colours blend over 200 ms.
    setAnimations(true);
    themes.setPalette(AppPalette::berry);
    EXPECT_TRUE(themes.animating());
    // Sixty milliseconds into the 200 ms blend, hero must differ from both the ocean start and the
    // berry end.
    pumpFor(60);
    const Color mid = themes.current().colors->hero;
    EXPECT_NE(mid, QuorColors::ocean().hero);
    EXPECT_NE(mid, QuorColors::berry().hero);
    pumpFor(300);
    EXPECT_FALSE(themes.animating());
    EXPECT_EQ(themes.current().colors->hero, QuorColors::berry().hero);
    setAnimations(false);
    // With animations off the palette change applies at once, and no blend is left running.
    themes.setPalette(AppPalette::forest);
    EXPECT_FALSE(themes.animating());
}

// Depth-first, in child order, it returns the first widget whose accessible name matches,
// descending only into containers; g_strcmp0 also handles a widget with no accessible name.
Gtk::Widget* findByName(Gtk::Widget& root, const char* accessibleName) {
    if (g_strcmp0(atk_object_get_name(gtk_widget_get_accessible(root.gobj())), accessibleName) == 0)
        return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = findByName(*child, accessibleName))
                return found;
    return nullptr;
}

// The splash's logo tile casts the kit's soft shadow (black at 28%, 24 down, blur 48): below
// the tile the splash matches its background with that shadow painted by the kit.
TEST_F(Widgets, SplashTileCastsTheKitsShadow) {
    const int w = 1280, h = 720;
    Gtk::OffscreenWindow window;
    SplashScreen splash;
    splash.set_size_request(w, h);
    window.add(splash);
    window.show_all();
    pump();
    Gtk::Widget* tile = findByName(splash, "QuorVik vik");
    ASSERT_NE(tile, nullptr);
    auto s = drawWindow(window, w, h);

    // The face's top and left edges, found from its middle outwards.
    const Gtk::Allocation a = tile->get_allocation();
    // The tile's centre in window coordinates, taken from its allocation.
    const int cx = a.get_x() + a.get_width() / 2, cy = a.get_y() + a.get_height() / 2;
    ASSERT_GT(at(s, cx, cy).g, 150) << "the middle of the mint face";
    int top = cy, left = cx;
    // Walks up, then left, from the centre until the next pixel's green drops below 150, giving
    // the face's top row and left column.
    while (top > 0 && at(s, cx, top - 1).g >= 150)
        --top;
    while (left > 0 && at(s, left - 1, cy).g >= 150)
        --left;
    // For 1280×720 this gives min(403.2, 187.2, 260) = 187.2, the face's side length.
    const double side = std::min({0.56 * std::min(w, h), 0.26 * h, 260.0});

    // The reference paints the same background and rings, then the kit's shadow for a square at
    // the found corner with corner radius 0.3 × side, about 56 px here.
    auto ref = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
    auto cr = Cairo::Context::create(ref);
    paint::setColor(cr, brand::deepGreen);
    cr->paint();
    paintRings(cr, w, h);
    paint::boxShadow(cr, left, top, side, side, 0.3 * side,
                     BoxShadow{Color::rgb(0).withAlpha(0.28), 0, 24, 48, 0});
    // Down the middle, from just below the face to just above the wordmark.
    int worst = 0;
    // With side 187.2 and an integer top this checks rows top + 189 up to top + 219, between the
    // face's bottom and the wordmark.
    for (int y = int(top + side) + 2; y < int(top + 1.19 * side) - 2; ++y) {
        const Pixel p = at(s, cx, y), q = at(ref, cx, y);
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
    // A difference of 1 in any channel is accepted, as room for rounding.
    EXPECT_LE(worst, 1);
    // splash is declared after window and so is destroyed first; taking it out of the window first
    // avoids destroying it while it is still the window's child.
    window.remove();
}

TEST_F(Widgets, ResponsiveReadsTheWindowWidth) {
    // 999 and 1000 sit on either side of the threshold: wide() holds from 1000 up.
    for (int width : {999, 1000}) {
        Gtk::OffscreenWindow window;
        Gtk::Label label("x");
        label.set_size_request(width, 10);
        window.add(label);
        window.show_all();
        pump();
        // The offscreen window takes its width from the label's size request, so screenWidth
        // reports that width.
        EXPECT_EQ(Responsive::of(label).screenWidth(), width);
        EXPECT_EQ(Responsive::of(label).wide(), width >= 1000);
    }
}

} // namespace
} // namespace qv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // gallery::init receives the arguments after InitGoogleTest has removed its own flags.
    qv::gallery::init(argc, argv);
    return RUN_ALL_TESTS();
}
