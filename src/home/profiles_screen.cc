/*
 * The profile picker screen, rebuilt whole on each rebuild: it packs the update banner, a top row
 * with the brand mark and a parent button, then a scrolled, width-limited body. The body is a
 * welcome column when the household has no children, or else a grid of child cards followed by an
 * add-child button. The card layout comes from pickerLayout for the current responsive width.
 * layout_ and wide_ keep what the last rebuild used, and on_size_allocate compares against them to
 * schedule a new rebuild. Adding a child and opening the parent screen both go through
 * pushBehindGate, spawned in scope_.
 */
#include "src/home/profiles_screen.h"

#include "src/home/brand_mark.h"
#include "src/home/child_card.h"
#include "src/home/update_banner.h"
#include "src/home/width_limit.h"
#include "src/parent/child_editor.h"
#include "src/parent/parent_screen.h"
#include "src/parent/parental_gate.h"
#include "src/platform.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/press_key.h"
#include "src/ui/responsive.h"
#include "src/ui/theme_controller.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/grid.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <cmath>
#include <sstream>

namespace qv {

namespace {

// Room between the window's edges and the content.
constexpr double kSideMargin = 24;

// The theme a change is heading for, so a rebuild after a change picks its colours.
const Theme& targetTheme(const Gtk::Widget& w) {
    // Without a theme controller above the widget, the theme in force now is used.
    if (const ThemeController* c = ThemeController::find(w))
        return c->target();
    return Theme::of(w);
}

Color inkOf(const Theme& t) {
    // Themes without the app's own colour set fall back to the scheme's onSurface colour.
    return t.colors ? t.colors->ink : t.scheme.onSurface;
}

// Builds a centred, wrapping label; each class names a style rule, such as a text size or an ink
// colour.
Gtk::Label* line(const std::string& text, std::initializer_list<const char*> classes) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_xalign(0.5);
    for (const char* c : classes)
        label->get_style_context()->add_class(c);
    return label;
}

Gtk::Label* heading(const std::string& text) {
    auto* label = line(text, {"headline-medium", "ink"});
    // Marks the label as a heading for screen readers; when the widget has no accessible object,
    // it stays a plain label.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(label->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    return label;
}

void addCss(Gtk::Widget& w, const std::string& css) {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    // Each call makes a new provider for this one widget, ten above application priority, so its
    // rules win over the app stylesheet's rules for the same properties.
    w.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
}

// A button holding an icon before its text.
Gtk::Button* iconTextButton(const std::string& icon, const std::string& text,
                            const std::string& key) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->set_halign(Gtk::ALIGN_CENTER);
    row->pack_start(*iconLabel(icon, 22), Gtk::PACK_SHRINK);
    row->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
    button->add(*row);
    // The visible text doubles as the accessible name, and the control key lets the button be
    // found by key.
    setAccessibleName(*button, text);
    setControlKey(*button, key);
    return button;
}

Gtk::Widget* mascot() {
    auto* image = Gtk::make_managed<Gtk::Image>();
    try {
        // The picture is scaled to 150 tall, keeping its aspect ratio: a 300×200 picture becomes
        // 225×150. The width is at least 1, so a very tall, narrow picture never scales to zero
        // width.
        auto picture =
            Gdk::Pixbuf::create_from_file(Platform::assetsRoot() + "/assets/brand/vik-mascot.png");
        const int height = 150;
        const int width = std::max(
            1, int(std::lround(picture->get_width() * double(height) / picture->get_height())));
        image->set(picture->scale_simple(width, height, Gdk::INTERP_BILINEAR));
    } catch (const Glib::Error& e) {
        g_message("Mascot picture not loaded: %s", e.what().c_str());
        // On a load failure an empty 150×150 image keeps the mascot's room in the column.
        image->set_size_request(150, 150);
    }
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(image->gobj()))) {
        atk_object_set_role(a, ATK_ROLE_IMAGE);
        atk_object_set_name(a, "QuorVik vik");
    }
    return image;
}

} // namespace

ProfilesScreen::ProfilesScreen() : Screen(Changes::household | Changes::settings) {
    // App-paintable lets on_draw paint the wash circle under the children.
    set_app_paintable(true);
}

PickerLayout ProfilesScreen::_layoutFor(int children) const {
    const Responsive r = Responsive::of(*this);
    const double max = r.wide() ? r.pageMaxWidth() : 640;
    // Wide windows are capped at the page's max width, narrow ones at 640, and both lose 24 on
    // each side. For example, a 400-wide narrow screen gives min(640, 352) = 352.
    const double available = std::min(max, r.screenWidth() - 2 * kSideMargin);
    return pickerLayout(children, r.wide(), available);
}

void ProfilesScreen::rebuild() {
    // Old widgets go first, so repeated rebuilds never stack. wide_ and layout_ are stored before
    // _children reads them, and on_size_allocate compares against them later.
    destroyChildren(*this);
    const Responsive r = Responsive::of(*this);
    wide_ = r.wide();
    layout_ = _layoutFor(int(state().children().size()));

    pack_start(*Gtk::make_managed<UpdateBanner>(), Gtk::PACK_SHRINK);
    pack_start(*_topRow(), Gtk::PACK_SHRINK);

    Gtk::Widget* body = state().children().empty() ? _welcome() : _children();
    // Setting content_ here is what lets on_size_allocate act; before the first rebuild it stays
    // null.
    content_ = Gtk::make_managed<WidthLimit>(wide_ ? r.pageMaxWidth() : 640);
    content_->add(*body);
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Never scrolls sideways, so the cards must fit the width; it scrolls vertically only when the
    // content is taller than the window.
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll->add(*content_);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroll->get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

Gtk::Widget* ProfilesScreen::_topRow() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->set_margin_start(int(kSideMargin));
    row->set_margin_end(int(kSideMargin));
    row->set_margin_top(16);
    row->set_margin_bottom(8);
    auto* mark = Gtk::make_managed<BrandMark>();
    row->pack_start(*mark, Gtk::PACK_EXPAND_WIDGET);

    auto* lock = iconLabel("lock", 24);
    lock->get_style_context()->add_class("ink");
    PressKey::Options o;
    // The tap spawns the parent-screen task in scope_, with a label naming what it does.
    o.onTap = [this] { scope_.spawn(_openParent(), "opening the parent screen"); };
    o.radius = 16;
    o.depth = 0;
    o.margin = 12;
    o.controlKey = "parent-button";
    auto* button = Gtk::make_managed<PressKey>(lock, o);
    button->set_valign(Gtk::ALIGN_CENTER);
    button->set_tooltip_text("For parents");
    setAccessibleName(*button, "For parents");
    row->pack_end(*button, Gtk::PACK_SHRINK);
    return row;
}

Gtk::Widget* ProfilesScreen::_welcome() {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->property_margin() = int(kSideMargin);
    column->set_margin_top(32);
    column->pack_start(*mascot(), Gtk::PACK_SHRINK);
    auto* title = heading("Welcome to QuorVik");
    title->set_margin_top(8);
    column->pack_start(*title, Gtk::PACK_SHRINK);
    column->pack_start(*line("A grown-up sets up a profile for each child. It takes a minute, and "
                             "everything stays on this device.",
                             {"body-large", "on-surface-variant"}),
                       Gtk::PACK_SHRINK);
    auto* setup = iconTextButton("lock", "Set up (for grown-ups)", "setup");
    setup->get_style_context()->add_class("filled");
    setup->set_halign(Gtk::ALIGN_CENTER);
    setup->set_margin_top(12);
    // Runs the same gated add-child task as the picker's add button.
    setup->signal_clicked().connect([this] { scope_.spawn(_addChild(), "adding a child"); });
    column->pack_start(*setup, Gtk::PACK_SHRINK);
    return column;
}

Gtk::Widget* ProfilesScreen::_children() {
    const std::vector<ChildProfile>& children = state().children();
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->property_margin() = int(kSideMargin);
    column->set_margin_top(12);
    column->pack_start(*heading("Who\u2019s practicing?"), Gtk::PACK_SHRINK);
    auto* hint = line("Tap your picture to start.", {"body-large", "on-surface-variant"});
    hint->set_margin_top(4);
    hint->set_margin_bottom(20);
    column->pack_start(*hint, Gtk::PACK_SHRINK);

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(int(layout_.spacing));
    grid->set_column_spacing(int(layout_.spacing));
    grid->set_halign(Gtk::ALIGN_CENTER);
    // A wide window with two or more children wraps even when pickerLayout gives one column,
    // because only one 420-wide card fits. The cards then keep their fixed width instead of
    // stretching.
    const bool wrapping = layout_.columns > 1 || (wide_ && children.size() >= 2);
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto* card = Gtk::make_managed<ChildCard>(children[i], int(i), layout_.large);
        if (wrapping)
            card->set_size_request(int(layout_.cardWidth), -1);
        else
            card->set_hexpand(true);
        // Placement is row-major: with 2 columns, the third child (i = 2) goes to column 0, row 1.
        grid->attach(*card, int(i % layout_.columns), int(i / layout_.columns));
    }
    if (!wrapping)
        grid->set_halign(Gtk::ALIGN_FILL);
    column->pack_start(*grid, Gtk::PACK_SHRINK);

    // Uses the target theme so a rebuild during a theme change already draws the add button in the
    // new ink.
    const Theme& theme = targetTheme(*this);
    const Color ink = inkOf(theme);
    auto* add = iconTextButton("person_add", "Add a child (grown-ups)", "picker-add-child");
    std::ostringstream css;
    // The border is the ink at 30% alpha and the text is full ink; the radius matches the outline
    // radius so the focus ring follows the corners.
    css << "button { min-height: 60px; border-radius: 22px; -gtk-outline-radius: 22px;"
        << " border: 2px solid " << ink.withAlpha(0.3).css() << "; color: " << ink.css() << "; }";
    addCss(*add, css.str());
    add->set_margin_top(24);
    if (wrapping) {
        add->set_halign(Gtk::ALIGN_CENTER);
        // The add button is as wide as the block of card rows above it.
        add->set_size_request(int(layout_.blockWidth), -1);
    }
    add->signal_clicked().connect([this] { scope_.spawn(_addChild(), "adding a child"); });
    column->pack_start(*add, Gtk::PACK_SHRINK);
    return column;
}

void ProfilesScreen::on_size_allocate(Gtk::Allocation& allocation) {
    Screen::on_size_allocate(allocation);
    // A window that crosses the wide line, or fits another column of cards, is laid out anew.
    if (!content_)
        return;
    const Responsive r = Responsive::of(*this);
    const PickerLayout wanted = _layoutFor(int(state().children().size()));
    // Allocation does not rebuild directly; it schedules a rebuild, and only when the wide state
    // or the column count changed.
    if (r.wide() != wide_ || wanted.columns != layout_.columns)
        scheduleRebuild();
}

bool ProfilesScreen::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    // The wash circle overhangs the top-right corner: 110 above the top, 90 beyond the right.
    const QuorColors colors = QuorColors::of(*this);
    const double d = 280, w = get_allocated_width();
    cr->save();
    // The circle is 280 across, with its centre at (w − 50, 30), so it spans x from w − 190 to w +
    // 90 and y from −110 to 170. It is painted before Screen::on_draw so the children draw over
    // it.
    cr->arc(w + 90 - d / 2, -110 + d / 2, d / 2, 0, 2 * M_PI);
    // With no wash colours, the theme background is used, which makes the circle blend in.
    paint::setColor(cr, colors.washes.empty() ? Theme::of(*this).background : colors.washes[0]);
    cr->fill();
    cr->restore();
    return Screen::on_draw(cr);
}

Task<void> ProfilesScreen::_addChild() {
    // Passed as a factory, so no ChildEditor exists until pushBehindGate calls it.
    std::function<Gtk::Widget*()> editor = [] { return Gtk::make_managed<ChildEditor>(); };
    co_await pushBehindGate(*this, std::move(editor));
}

Task<void> ProfilesScreen::_openParent() {
    // Likewise, the ParentScreen is made only when pushBehindGate calls the factory.
    std::function<Gtk::Widget*()> parent = [] { return Gtk::make_managed<ParentScreen>(); };
    co_await pushBehindGate(*this, std::move(parent));
}

} // namespace qv
