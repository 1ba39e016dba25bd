/*
 * Builds a bottom sheet as a ModalLayer whose panel is a SheetCard, a card that draws its own
 * shadowed face and grip. The card holds a column of an optional title over a scrolled content
 * box. The scroller takes its natural height, so the sheet grows with its content and scrolls only
 * once the card is given less height. The card carries the key and the dialog role, and the scrim
 * carries the key plus "-scrim".
 */
#include "src/ui/bottom_sheet.h"

#include "src/ui/control_key.h"
#include "src/ui/drawn_bin.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

namespace qv {

namespace {

constexpr double kRadius = 28;

// The sheet: rounded at the top only, with a small grip centred above the content.
class SheetCard : public DrawnBin {
public:
    SheetCard() : DrawnBin("sheet-card") {}

protected:
    Insets contentInsets() const override { return {24, 36, 24, 24}; }
    Insets overflow() const override { return {16, 16, 16, 0}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override {
        const Theme& theme = Theme::of(*this);
        const Color face = theme.scheme.surfaceContainerLow;
        const Color grip = theme.scheme.onSurfaceVariant.withAlpha(0.4);
        const Color shadow = theme.scheme.shadow.withAlpha(theme.dark() ? 0.5 : 0.18);
        LayerCache::Key key;
        // The cached layer is keyed on the size and on every colour, so it is repainted only after
        // a resize or a theme change.
        key << w << h << face << grip << shadow;
        const Insets o = overflow();
        // The layer is enlarged by the overflow and starts at its negative left and top, so the
        // blurred shadow around the card is not clipped.
        background_.paint(cr, key, -o.left, -o.top, w + o.left + o.right, h + o.top + o.bottom,
                          [&](const Cairo::RefPtr<Cairo::Context>& c) {
                              // The shadow is offset 2 upwards (dy -2), along the top edge of a
                              // sheet that rises from the bottom.
                              paint::boxShadow(c, 0, 0, w, h, kRadius, {shadow, 0, -2, 16, 0});
                              // The trailing 0 leaves the bottom corners square where the sheet
                              // meets the window edge.
                              paint::roundedRect(c, 0, 0, w, h, kRadius, 0);
                              paint::setColor(c, face);
                              c->fill();
                              // The grip is 32 by 4, centred, 16 below the top, and fully rounded
                              // by radius 2.
                              paint::roundedRect(c, w / 2 - 16, 16, 32, 4, 2);
                              paint::setColor(c, grip);
                              c->fill();
                          });
    }
};

} // namespace

BottomSheet::BottomSheet(const std::string& title, const std::string& key)
    : ModalLayer(*Gtk::make_managed<SheetCard>(), Placement::bottom, key + "-scrim") {
    // panel() is the SheetCard handed to ModalLayer above, so this downcast holds.
    auto& card = static_cast<SheetCard&>(panel());
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    title_ = Gtk::make_managed<Gtk::Label>(title);
    title_->set_justify(Gtk::JUSTIFY_CENTER);
    title_->set_line_wrap(true);
    title_->get_style_context()->add_class("title-large");
    // An empty title is still packed, but show_all skips it.
    title_->set_no_show_all(title.empty());
    setControlKey(*title_, key + "-title");
    content_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->set_propagate_natural_height(true);
    scroller->set_shadow_type(Gtk::SHADOW_NONE);
    scroller->add(*content_);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller->get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    column->pack_start(*title_, Gtk::PACK_SHRINK);
    column->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
    card.setContent(column);
    setControlKey(card, key);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(card.gobj()))) {
        atk_object_set_role(a, ATK_ROLE_DIALOG);
        // Without a title the dialog keeps its role but gets no accessible name.
        if (!title.empty())
            atk_object_set_name(a, title.c_str());
    }
}

} // namespace qv
