/*
 * Builds the first-run introduction as white text over a painted gradient: the name, a headline, a
 * blurb, a podium picture, four points on amber tiles, a "Get started" key and two small centred
 * lines, all in one column inside a vertically scrolling window. rebuild throws away and recreates
 * every child. on_size_allocate keeps the column's width limit in step with Responsive's reading
 * width. on_draw paints the theme's gradient under the children. The key spawns _start on scope_,
 * which opens the child editor behind the parental gate and marks the introduction seen only when
 * the gate lets the grown-up through.
 */
#include "src/home/intro_screen.h"

#include "qv/build_config.h"
#include "src/home/width_limit.h"
#include "src/parent/child_editor.h"
#include "src/parent/parental_gate.h"
#include "src/ui/clay_tile.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/press_key.h"
#include "src/ui/responsive.h"
#include "src/ui/vik_podium.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

namespace qv {

namespace {

// A line of white text over the backdrop; alpha < 1 fades it.
Gtk::Label* whiteLine(const std::string& text, TextRole role, double alpha = 1.0,
                      bool bold = false) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    std::string markup = "<span foreground=\"#FFFFFF\"";
    if (alpha < 1)
        markup += " alpha=\"" + std::to_string(int(alpha * 100 + 0.5)) + "%\"";
    if (bold)
        markup += " font_weight=\"bold\"";
    // Escaping keeps characters such as & or < in the text from being read as Pango markup.
    markup += ">" + Glib::Markup::escape_text(text) + "</span>";
    label->set_markup(markup);
    label->set_line_wrap(true);
    label->set_xalign(0);
    label->get_style_context()->add_class(std::string(textRoleClass(role)));
    return label;
}

// One row of the list: the tile keeps its own size and stays centred, while the wrapping text
// takes the rest of the width.
Gtk::Widget* point(const std::string& icon, const std::string& text) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
    auto* tile = Gtk::make_managed<ClayTile>(brand::amber, icon, 42);
    tile->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*tile, Gtk::PACK_SHRINK);
    auto* line = whiteLine(text, TextRole::bodyLarge);
    line->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*line, Gtk::PACK_EXPAND_WIDGET);
    return row;
}

Gtk::Widget* getStartedButton(std::function<void()> tap) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    // Pango sizes are given in units of PANGO_SCALE per point, so this size asks for 22-point
    // text.
    label->set_markup("<span font_family=\"Nunito\" font_weight=\"bold\" size=\"" +
                      std::to_string(22 * PANGO_SCALE) + "\" foreground=\"" +
                      brand::buttonAmberText.css() + "\">Get started</span>");
    PressKey::Options o;
    o.onTap = std::move(tap);
    o.face = brand::buttonAmber;
    o.radius = 18;
    o.depth = 5;
    o.margin = 16;
    o.controlKey = "get-started";
    o.glow = true;
    auto* key = Gtk::make_managed<PressKey>(label, o);
    // The key holds only marked-up text, so it is given an explicit accessible name.
    setAccessibleName(*key, "Get started");
    return key;
}

} // namespace

// App-paintable lets on_draw paint the gradient itself instead of leaving the theme's background
// under the children.
IntroScreen::IntroScreen() : Screen(Changes::none) {
    set_app_paintable(true);
}

void IntroScreen::rebuild() {
    // Clearing first lets rebuild run again without stacking a second column under the first.
    destroyChildren(*this);

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->property_margin() = 24;
    column->set_margin_top(40);
    column->set_margin_bottom(32);

    auto* name = whiteLine("QuorVik", TextRole::titleLarge, 0.85);
    // The heading role lets screen readers jump to the name and the headline.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(name->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    // Letter spacing 1.2.
    name->set_markup("<span foreground=\"#FFFFFF\" alpha=\"85%\" letter_spacing=\"" +
                     std::to_string(int(1.2 * PANGO_SCALE)) + "\">QuorVik</span>");
    column->pack_start(*name, Gtk::PACK_SHRINK);
    auto* headline = whiteLine("Big thinking for little minds", TextRole::headlineLarge, 1.0, true);
    headline->set_margin_top(6);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(headline->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    column->pack_start(*headline, Gtk::PACK_SHRINK);
    auto* about = whiteLine("Friendly practice for gifted and talented tests: CogAT®, OLSAT®, "
                            "NNAT® and CCAT, kindergarten to grade 8.",
                            TextRole::bodyLarge, 0.9);
    about->set_margin_top(12);
    column->pack_start(*about, Gtk::PACK_SHRINK);

    auto* podium = Gtk::make_managed<VikPodium>(150);
    podium->set_halign(Gtk::ALIGN_CENTER);
    podium->set_margin_top(28);
    podium->set_margin_bottom(36);
    // Named as an image so a screen reader announces the podium rather than skipping an unlabelled
    // drawing.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(podium->gobj()))) {
        atk_object_set_role(a, ATK_ROLE_IMAGE);
        atk_object_set_name(a, "QuorVik vik");
    }
    column->pack_start(*podium, Gtk::PACK_SHRINK);

    auto* points = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
    points->pack_start(
        *point("hearing", "Questions read aloud for children who can\u2019t read yet"),
        Gtk::PACK_SHRINK);
    points->pack_start(*point("lightbulb", "A simple explanation after every answer"),
                       Gtk::PACK_SHRINK);
    points->pack_start(*point("extension", "Every question type on the real test"),
                       Gtk::PACK_SHRINK);
    points->pack_start(*point("smartphone", "No ads, no accounts: everything stays on this device"),
                       Gtk::PACK_SHRINK);
    column->pack_start(*points, Gtk::PACK_SHRINK);

    // On wide windows the column is 900 wide; the button keeps to a comfortable 560.
    auto* start = Gtk::make_managed<WidthLimit>(560);
    // The task runs on scope_, which the class declares last and so destroys first, ending the
    // task before the members it might touch.
    start->add(*getStartedButton([this] { scope_.spawn(_start(), "getting started"); }));
    start->set_margin_top(32);
    column->pack_start(*start, Gtk::PACK_SHRINK);

    auto* grownUp =
        whiteLine("A grown-up sets up each child. It takes a minute.", TextRole::bodyMedium, 0.85);
    grownUp->set_xalign(0.5);
    grownUp->set_justify(Gtk::JUSTIFY_CENTER);
    grownUp->set_margin_top(14);
    column->pack_start(*grownUp, Gtk::PACK_SHRINK);
    std::string termsText = "By using QuorVik you agree to our Terms and Privacy Policy at ";
    termsText += build::webDomain;
    termsText += '.';
    auto* terms = whiteLine(termsText, TextRole::bodySmall, 0.7);
    terms->set_xalign(0.5);
    terms->set_justify(Gtk::JUSTIFY_CENTER);
    terms->set_margin_top(8);
    column->pack_start(*terms, Gtk::PACK_SHRINK);

    // The width given here is only the starting limit; on_size_allocate moves it as the window
    // changes.
    column_ = Gtk::make_managed<WidthLimit>(Responsive::of(*this).readingWidth());
    column_->add(*column);
    // Tall windows hold the whole column in their middle.
    column_->set_valign(Gtk::ALIGN_CENTER);
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    // No horizontal scrolling, so lines wrap to the width; a vertical bar appears only when the
    // column is taller than the window.
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll->add(*column_);
    // Adding a plain box makes the scrolled window wrap it in a viewport; removing that viewport's
    // shadow keeps a frame from being drawn over the gradient.
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroll->get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

void IntroScreen::on_size_allocate(Gtk::Allocation& allocation) {
    // The reading width follows the window: 560 until it is wide, then 900.
    if (column_)
        column_->setMaxWidth(Responsive::of(*this).readingWidth());
    Screen::on_size_allocate(allocation);
}

bool IntroScreen::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const bool dark = Theme::of(*this).dark();
    const Color top = dark ? brand::introTopDark : brand::introTopLight;
    const Color bottom = dark ? brand::introBottomDark : brand::introBottomLight;
    // The gradient runs straight down from y 0 to the screen's allocated height, fully opaque at
    // both ends; it is painted first and Screen::on_draw then draws the children over it.
    auto g = Cairo::LinearGradient::create(0, 0, 0, get_allocated_height());
    g->add_color_stop_rgba(0, top.r, top.g, top.b, 1);
    g->add_color_stop_rgba(1, bottom.r, bottom.g, bottom.b, 1);
    cr->set_source(g);
    cr->paint();
    return Screen::on_draw(cr);
}

Task<void> IntroScreen::_start() {
    std::function<Gtk::Widget*()> editor = [] { return Gtk::make_managed<ChildEditor>(); };
    const bool opened = co_await pushBehindGate(*this, std::move(editor));
    // The introduction is marked seen only when the gate reports it opened; otherwise it is left
    // unmarked.
    if (opened)
        state().markIntroSeen();
}

} // namespace qv
