/*
 * Builds one offscreen sheet of the UI kit's widgets under a single palette and paints it into a
 * Cairo image surface. init must run first: it registers fonts, creates the one Gtk::Main, fixes
 * font rendering settings and turns animations off, so repeated renders come out alike. render
 * then sets the theme, places the builders' widgets on a grid in an OffscreenWindow, drains
 * pending events so layout happens, and draws the window at the requested device scale. themeName
 * gives the palette's name, or "night" when no palette is given, matching render's dark case.
 */
#include "tests/kit_gallery/gallery.h"

#include "engine/engine_project.h"
#include "src/ui/clay_tile.h"
#include "src/ui/glass.h"
#include "src/ui/hero_backdrop.h"
#include "src/ui/hero_card.h"
#include "src/ui/palette.h"
#include "src/ui/press_key.h"
#include "src/ui/raised_panel.h"
#include "src/ui/star_coin.h"
#include "src/ui/theme_controller.h"
#include "src/ui/tube_bar.h"
#include "src/ui/vik_podium.h"
#include "src/ui/waves.h"

#include <gtkmm.h>

#include <stdexcept>

namespace qv::gallery {
namespace {

// Labels are left-aligned, and a CSS class is added only when one is given.
Gtk::Label* label(const std::string& text, const std::string& cssClass = "") {
    auto* l = Gtk::make_managed<Gtk::Label>(text);
    l->set_xalign(0);
    if (!cssClass.empty())
        l->get_style_context()->add_class(cssClass);
    return l;
}

// Top alignment keeps a short row from stretching to the height of its grid cell.
Gtk::Box* row(int spacing = 16) {
    auto* b = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, spacing);
    b->set_valign(Gtk::ALIGN_START);
    return b;
}

Gtk::Widget* typeScale() {
    auto* col = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // One line per text role, styled with that role's class. The first three show "Display n", and
    // the rest show the class name with a sample.
    for (int i = 0; i < kTextRoles; ++i) {
        std::string name(textRoleClass(TextRole(i)));
        col->pack_start(
            *label(i < 3 ? "Display " + std::to_string(i + 1) : name + " · Vik 123", name),
            Gtk::PACK_SHRINK);
    }
    return col;
}

Gtk::Widget* buttons() {
    auto* col = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    struct Kind {
        const char* text;
        const char* cssClass;
    };
    const Kind kinds[] = {
        {"Outlined", ""}, {"Filled", "filled"}, {"Elevated", "elevated"}, {"Text", "flat"}};
    const std::pair<const char*, Gtk::StateFlags> states[] = {
        {"", Gtk::STATE_FLAG_NORMAL},
        {" hover", Gtk::STATE_FLAG_PRELIGHT},
        {" pressed", Gtk::STATE_FLAG_ACTIVE},
        {" off", Gtk::STATE_FLAG_INSENSITIVE}};
    // Four kinds times four states gives 16 buttons. An empty class string, tested through its
    // first character, leaves the default outlined look.
    for (const Kind& k : kinds) {
        auto* r = row(12);
        for (auto& [suffix, flags] : states) {
            auto* b = Gtk::make_managed<Gtk::Button>(std::string(k.text) + suffix);
            if (*k.cssClass)
                b->get_style_context()->add_class(k.cssClass);
            // The disabled state comes from set_sensitive. Hover and pressed are added with
            // set_state_flags without clearing other flags, and the normal state sets nothing.
            if (flags == Gtk::STATE_FLAG_INSENSITIVE)
                b->set_sensitive(false);
            else if (flags != Gtk::STATE_FLAG_NORMAL)
                b->set_state_flags(flags, false);
            r->pack_start(*b, Gtk::PACK_SHRINK);
        }
        col->pack_start(*r, Gtk::PACK_SHRINK);
    }
    // The text keeps its distance from the card's edges by its own margins: with a container
    // border instead, the card's background shrank with it and the text sat on its edge.
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    card->get_style_context()->add_class("card");
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    text->property_margin() = 16;
    text->pack_start(*label("A card", "title-medium"), Gtk::PACK_SHRINK);
    text->pack_start(*label("Cards sit on the lowest surface.", "body-medium"), Gtk::PACK_SHRINK);
    card->pack_start(*text, Gtk::PACK_SHRINK);
    col->pack_start(*card, Gtk::PACK_SHRINK);
    return col;
}

Gtk::Widget* keys() {
    auto* r = row(20);
    auto noop = [] {};
    // The lambda captures the row and `noop` by reference; the options are copied in, then moved
    // into the PressKey. Text is given a fixed dark colour only when the options carry a face
    // colour.
    auto key = [&](const std::string& text, PressKey::Options o, bool press) {
        auto* content = label(text, "title-medium");
        if (o.face)
            content->override_color(Gdk::RGBA("#1A1A1A"));
        auto* k = Gtk::make_managed<PressKey>(content, std::move(o));
        if (press)
            k->set_state_flags(Gtk::STATE_FLAG_ACTIVE, false);
        r->pack_start(*k, Gtk::PACK_SHRINK);
    };
    key("Key", {noop}, false);
    key("Pressed", {noop}, true);
    PressKey::Options glow{noop};
    glow.glow = true;
    glow.face = brand::buttonAmber;
    key("Glow", glow, false);
    // "Still" has no action at all, where the others have the do-nothing action.
    key("Still", {}, false);
    return r;
}

Gtk::Widget* smallPieces(const QuorColors& colors, bool dark) {
    auto* col = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 18);
    auto* tiles = row(22);
    const char* icons[] = {"menu_book", "extension", "calculate"};
    // As the screens colour them: the pale clays are for light pages; dark pages take the
    // deeper tile colours.
    for (int i = 0; i < 3; ++i) {
        // Dark pages take tile colours 2 to 4, and light pages take clays 0 to 2.
        const Color clay = dark ? colors.tile(i + 2) : colors.clays[size_t(i)];
        tiles->pack_start(*Gtk::make_managed<ClayTile>(clay, icons[i], 56), Gtk::PACK_SHRINK);
    }
    tiles->pack_start(*Gtk::make_managed<ClayTile>(colors.tile(0), "star", 40), Gtk::PACK_SHRINK);
    col->pack_start(*tiles, Gtk::PACK_SHRINK);

    auto* bars = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    bars->set_size_request(260, -1);
    // Fractions below 0 and above 1 are shown beside an ordinary 0.45, so the sheet shows how the
    // bar draws values outside 0 to 1.
    for (double f : {-0.2, 0.45, 1.3})
        bars->pack_start(*Gtk::make_managed<TubeBar>(f, brand::amber, 12), Gtk::PACK_SHRINK);
    bars->pack_start(*Gtk::make_managed<TubeBar>(0.7, colors.tile(2), 8), Gtk::PACK_SHRINK);
    col->pack_start(*bars, Gtk::PACK_SHRINK);

    auto* waves = row(12);
    struct W {
        double phase;
        bool speaking, calm;
    };
    // Four wave settings: still, speaking at two phases, and speaking calmly.
    for (W w : {W{0, false, false}, W{0.0, true, false}, W{0.33, true, false}, W{0, true, true}}) {
        auto* wv = Gtk::make_managed<Waves>(colors.ink, 32);
        wv->set(w.phase, w.speaking, w.calm, colors.ink);
        waves->pack_start(*wv, Gtk::PACK_SHRINK);
    }
    col->pack_start(*waves, Gtk::PACK_SHRINK);
    return col;
}

Gtk::Widget* heroPieces() {
    auto* col = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 20);

    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    inside->pack_start(*Gtk::make_managed<VikPodium>(88), Gtk::PACK_SHRINK);
    auto* title = label("Great job!", "headline-small");
    title->set_xalign(0.5);
    title->override_color(Gdk::RGBA("#FBF8F2"));
    inside->pack_start(*title, Gtk::PACK_SHRINK);
    auto* coins = row(10);
    coins->set_halign(Gtk::ALIGN_CENTER);
    // Two won coins and one not won.
    for (bool won : {true, true, false})
        coins->pack_start(*Gtk::make_managed<StarCoin>(won), Gtk::PACK_SHRINK);
    inside->pack_start(*coins, Gtk::PACK_SHRINK);
    auto* hero = Gtk::make_managed<HeroCard>(inside);
    hero->set_size_request(340, -1);
    col->pack_start(*hero, Gtk::PACK_SHRINK);

    auto* panelText =
        label("Picture analogies\nFind the picture that goes with the others.", "body-large");
    panelText->set_line_wrap(true);
    panelText->set_max_width_chars(30);
    col->pack_start(*Gtk::make_managed<RaisedPanel>(panelText, 20), Gtk::PACK_SHRINK);
    return col;
}

Gtk::Widget* backdrop() {
    auto* glassText = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* t1 = label("Today", "title-medium");
    auto* t2 = label("3 of 5 sets done", "body-medium");
    for (auto* l : {t1, t2}) {
        l->override_color(Gdk::RGBA("#FBF8F2"));
        glassText->pack_start(*l, Gtk::PACK_SHRINK);
    }
    auto* glass = Gtk::make_managed<Glass>(glassText);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    inner->set_border_width(24);
    auto* hello = label("Hi, Maya!", "headline-medium");
    hello->override_color(Gdk::RGBA("#FBF8F2"));
    inner->pack_start(*hello, Gtk::PACK_SHRINK);
    inner->pack_start(*glass, Gtk::PACK_SHRINK);
    auto* b = Gtk::make_managed<HeroBackdrop>(inner);
    // A fixed request of 380 by 230 gives the backdrop a stable size in every render.
    b->set_size_request(380, 230);
    return b;
}

void pump() {
    // Handles only the events already queued, without blocking, then returns.
    while (Gtk::Main::events_pending())
        Gtk::Main::iteration(false);
}

} // namespace

void init(int& argc, char**& argv) {
    engine::registerFonts(QV_FONTS_DIR);
    // Static, so a second call to init does not create another Gtk::Main.
    static Gtk::Main kit(argc, argv);
    auto settings = Gtk::Settings::get_default();
    // Animations are off and font antialiasing, slight hinting and no subpixel order are fixed, so
    // the pixels do not depend on desktop settings.
    settings->property_gtk_enable_animations() = false;
    settings->property_gtk_xft_antialias() = 1;
    settings->property_gtk_xft_hinting() = 1;
    settings->property_gtk_xft_hintstyle() = "hintslight";
    settings->property_gtk_xft_rgba() = "none";
    VikPodium::setAssetsDir(QV_ASSETS_DIR);
}

std::string themeName(std::optional<AppPalette> palette) {
    return palette ? std::string(paletteName(*palette)) : "night";
}

Cairo::RefPtr<Cairo::ImageSurface> render(std::optional<AppPalette> palette, int scale) {
    auto& themes = ThemeController::forScreen(Gdk::Screen::get_default());
    // A palette gives its light look. No palette gives the forest palette in the dark appearance,
    // drawn with the night colours.
    themes.set(palette.value_or(AppPalette::forest),
               palette ? Appearance::light : Appearance::dark);
    const QuorColors colors = palette ? *lightThemeFor(*palette).colors : QuorColors::night();

    Gtk::OffscreenWindow window;
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(28);
    grid->set_column_spacing(36);
    grid->set_border_width(28);
    // Four columns: the type scale and the hero pieces each span both rows, while buttons and keys
    // share column 1 and the small pieces and backdrop share column 2.
    grid->attach(*typeScale(), 0, 0, 1, 2);
    grid->attach(*buttons(), 1, 0, 1, 1);
    grid->attach(*keys(), 1, 1, 1, 1);
    grid->attach(*smallPieces(colors, !palette), 2, 0, 1, 1);
    grid->attach(*heroPieces(), 3, 0, 1, 2);
    grid->attach(*backdrop(), 2, 1, 1, 1);
    window.add(*grid);
    window.show_all();
    pump();
    const int w = window.get_allocated_width(), h = window.get_allocated_height();
    // A width or height of 1 or less means no layout happened, and painting it would yield an
    // empty image.
    if (w <= 1 || h <= 1)
        throw std::runtime_error("the gallery window was not laid out");
    // The surface is sized in device pixels, and the device scale lets widgets draw in layout
    // units. For example, a 1000 × 800 window at scale 2 gives a 2000 × 1600 image.
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w * scale, h * scale);
    cairo_surface_set_device_scale(surface->cobj(), scale, scale);
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
    surface->flush();
    // The grid is detached before the offscreen window goes out of scope. The surface holds the
    // pixels on its own.
    window.remove();
    return surface;
}

} // namespace qv::gallery
