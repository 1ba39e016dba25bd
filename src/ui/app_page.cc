/*
 * Builds a navigator page: a horizontal app bar with an optional back button, a heading title and
 * an action box at the end, stacked over one content widget. setContent destroys any earlier
 * content before packing the new one. It can wrap the content in a WidthLimit, which centres it at
 * a capped width, and in a vertical-only scrolled window.
 */
#include "src/ui/app_page.h"

#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/viewport.h>

#include <cmath>

namespace qv {

namespace {

// Centres its child and keeps it no wider than a limit, giving it the whole width below that.
class WidthLimit : public Gtk::Bin {
public:
    WidthLimit(Gtk::Widget& child, double maxWidth) : maxWidth_(maxWidth) { add(child); }

protected:
    // Height-for-width, so a wrapping child is measured at the capped width it will really get.
    Gtk::SizeRequestMode get_request_mode_vfunc() const override {
        return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
    }
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        get_child()->get_preferred_width(minimum, natural);
    }
    void get_preferred_height_for_width_vfunc(int width, int& minimum,
                                              int& natural) const override {
        // With a limit of 600 in an 800-pixel box, the child's height is asked for at 600.
        get_child()->get_preferred_height_for_width(_inner(width), minimum, natural);
    }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override {
        get_child()->get_preferred_height(minimum, natural);
    }
    void on_size_allocate(Gtk::Allocation& a) override {
        set_allocation(a);
        const int w = _inner(a.get_width());
        // Width 800 and limit 600 give the child x + 100 and width 600; at width 500 the cap does
        // not bite and x is unchanged.
        Gtk::Allocation inner(a.get_x() + (a.get_width() - w) / 2, a.get_y(), w, a.get_height());
        get_child()->size_allocate(inner);
    }

private:
    int _inner(int width) const {
        // Zero, a negative value, infinity or NaN mean no limit; int() truncates, so 600.7 caps at
        // 600.
        if (maxWidth_ <= 0 || !std::isfinite(maxWidth_))
            return width;
        return std::min(width, int(maxWidth_));
    }
    double maxWidth_;
};

} // namespace

AppPage::AppPage(const std::string& title, bool back) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    bar_.get_style_context()->add_class("app-bar");
    bar_.property_margin() = 8;
    if (back) {
        Gtk::Button* button = iconButton("arrow_back", "Back", "back");
        button->signal_clicked().connect([this] {
            // Looked up at click time, because the page sits inside a navigator only once it has
            // been pushed; before that the click does nothing.
            if (Navigator* nav = Navigator::find(*this))
                nav->back();
        });
        bar_.pack_start(*button, Gtk::PACK_SHRINK);
    }
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    title_.set_xalign(0);
    title_.get_style_context()->add_class("title-large");
    title_.property_margin_start() = back ? 4 : 16;
    setTitle(title);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(title_.gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    bar_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    bar_.pack_end(actions_, Gtk::PACK_SHRINK);
    pack_start(bar_, Gtk::PACK_SHRINK);
}

void AppPage::setTitle(const std::string& title) {
    title_.set_text(title);
}

void AppPage::addAction(Gtk::Widget& action) {
    actions_.pack_start(action, Gtk::PACK_SHRINK);
    action.show_all();
}

void AppPage::setContent(Gtk::Widget& content, bool scrolling, double maxWidth) {
    // content_ is the outermost wrapper (scroll or WidthLimit), so destroying it removes the whole
    // previous body and repeated calls keep a single one.
    if (content_) {
        destroyWidget(*content_);
        content_ = nullptr;
    }
    Gtk::Widget* body = &content;
    if (maxWidth > 0)
        body = Gtk::make_managed<WidthLimit>(content, maxWidth);
    if (scrolling) {
        auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        scroll->add(*body);
        // A non-scrollable child is put inside a Viewport by the scrolled window; its shadow is
        // cleared so no frame is drawn around the content.
        if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroll->get_child()))
            viewport->set_shadow_type(Gtk::SHADOW_NONE);
        body = scroll;
    }
    body->set_vexpand(true);
    pack_start(*body, Gtk::PACK_EXPAND_WIDGET);
    content_ = body;
    body->show_all();
}

} // namespace qv
