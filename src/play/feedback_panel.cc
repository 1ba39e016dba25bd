/*
 * Builds the panel shown after a question is answered and animates it into place. The constructor
 * builds a heading row, an optional explanation and an optional unfold button inside a scrolled
 * area, and places the key that moves on below that area so it stays outside the scroll. `on_draw`
 * shifts the drawing down by the part of the slide not yet done, and `overflow` reserves the room
 * this needs. `on_size_allocate` caps the scrolled height at a share of the window, and `on_map`
 * starts the slide.
 */
#include "src/play/feedback_panel.h"

#include "src/home/width_limit.h"
#include "src/play/listen_button.h"
#include "src/play/practice_flow.h"
#include "src/play/practice_look.h"
#include "src/play/read_along_text.h"
#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/press_key.h"
#include "src/ui/theme.h"
#include "src/ui/vik_podium.h"

#include <gdkmm/general.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The mascot at a given height, drawn from its picture (nothing when it is missing).
class Mascot : public Gtk::DrawingArea {
public:
    // Width follows the picture's aspect ratio. For example, a height of 64 and a 200×250 picture
    // give ceil(51.2) = 52 px. The `max(1, …)` guards against a zero-height picture, and with no
    // picture the area is square.
    explicit Mascot(double height) : height_(height) {
        pixbuf_ = VikPodium::mascot();
        const double aspect =
            pixbuf_ ? double(pixbuf_->get_width()) / std::max(1, pixbuf_->get_height()) : 1.0;
        set_size_request(int(std::ceil(height_ * aspect)), int(std::ceil(height_)));
        set_valign(Gtk::ALIGN_CENTER);
        setAccessibleName(*this, "Vik the mascot");
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
            atk_object_set_role(a, ATK_ROLE_IMAGE);
        setControlKey(*this, "feedback-mascot");
    }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        if (!pixbuf_)
            return true;
        const double w = get_allocated_width(), h = get_allocated_height();
        // One scale fits both dimensions, and the picture is centred in whatever space is left
        // over.
        const double k = std::min(w / pixbuf_->get_width(), h / pixbuf_->get_height());
        cr->translate((w - pixbuf_->get_width() * k) / 2, (h - pixbuf_->get_height() * k) / 2);
        cr->scale(k, k);
        Gdk::Cairo::set_source_pixbuf(cr, pixbuf_, 0, 0);
        // This sets a smoother filter for the scaled picture than cairo's default.
        cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_GOOD);
        cr->paint();
        return true;
    }

private:
    double height_;
    Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
};

} // namespace

// The members are initialised in declaration order: `right_` comes before `headingText_`, which
// reads it, and `options_` is filled before `margin_` reads `options_.reader`. The slide starts at
// 1 (already in place) when sliding is off, so `on_map` leaves it alone.
FeedbackPanel::FeedbackPanel(const Item& item, const std::string& chosen, Options options)
    : right_(isRightAnswer(item, chosen)),
      headingText_(feedbackHeading(options.reader, right_, item.answer)),
      options_(std::move(options)), margin_(options_.reader ? 12 : 16),
      slide_(
          *this, [this](double) { queue_draw(); }, options_.slide ? 0.0 : 1.0) {
    setControlKey(*this, "fb-" + item.id);
    const bool reader = options_.reader;
    const Color ink = feedbackInk(options_.dark);
    const Gdk::RGBA inkRgba(ink.css());

    // The heading row.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->pack_start(*Gtk::make_managed<Mascot>(reader ? 52 : 64), Gtk::PACK_SHRINK);
    auto* icon = iconLabel(right_ ? "check_circle" : "lightbulb", reader ? 26 : 36,
                           feedbackIcon(right_, options_.dark));
    icon->set_valign(Gtk::ALIGN_CENTER);
    setControlKey(*icon, right_ ? "feedback-right" : "feedback-wrong");
    row->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* heading = Gtk::make_managed<Gtk::Label>(headingText_);
    heading->get_style_context()->add_class(
        std::string(textRoleClass(reader ? TextRole::titleLarge : TextRole::headlineSmall)));
    heading->set_line_wrap(true);
    heading->set_xalign(0);
    heading->set_valign(Gtk::ALIGN_CENTER);
    heading->override_color(inkRgba);
    setControlKey(*heading, "feedback-heading");
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(heading->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    row->pack_start(*heading, Gtk::PACK_EXPAND_WIDGET);
    // Announced by screen readers as it appears, as the snack bars are.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(row->gobj()))) {
        atk_object_set_role(a, ATK_ROLE_NOTIFICATION);
        // Naming the row after the heading means the notification speaks the heading text.
        atk_object_set_name(a, headingText_.c_str());
    }

    const std::string why = item.explanation.text.value_or("");
    // "Listen to why" needs both an explanation and `listenWhy`; an empty explanation also leaves
    // out the read-along text below.
    if (!why.empty() && options_.listenWhy) {
        auto* listen = Gtk::make_managed<ListenButton>(why, "Listen to why", 52.0);
        listen->set_valign(Gtk::ALIGN_CENTER);
        // `pack_end` places the listen button at the row's far end, after the expanding heading.
        row->pack_end(*listen, Gtk::PACK_SHRINK);
    }
    content_.pack_start(*row, Gtk::PACK_SHRINK);

    if (!why.empty()) {
        auto* text = Gtk::make_managed<ReadAlongText>(why, reader ? TextRole::bodyLarge
                                                                  : TextRole::titleMedium);
        setControlKey(*text, "explanation");
        text->label().override_color(inkRgba);
        text->label().set_max_width_chars(80);
        content_.pack_start(*text, Gtk::PACK_SHRINK);
    }

    if (options_.onUnfold) {
        auto* unfold = Gtk::make_managed<Gtk::Button>();
        auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        inside->pack_start(*iconLabel("play_circle", 22), Gtk::PACK_SHRINK);
        inside->pack_start(*Gtk::make_managed<Gtk::Label>("Watch it unfold"), Gtk::PACK_SHRINK);
        unfold->add(*inside);
        unfold->get_style_context()->add_class("text");
        unfold->set_halign(Gtk::ALIGN_START);
        setControlKey(*unfold, "watch-unfold");
        setAccessibleName(*unfold, "Watch it unfold");
        auto action = options_.onUnfold;
        unfold->signal_clicked().connect([action] { action(); });
        content_.pack_start(*unfold, Gtk::PACK_SHRINK);
    }

    scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll_.add(content_);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroll_.get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    // Only the scrolled part expands. The next key is packed after it and outside the scroll, so
    // it stays in view however long the explanation is.
    column_.pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);

    // The key that moves on.
    auto* keyRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    keyRow->set_halign(Gtk::ALIGN_CENTER);
    const std::string keyText = options_.last ? "See my score" : "Next";
    auto* keyIcon = iconLabel(options_.last ? "emoji_events" : "arrow_forward", reader ? 22 : 26,
                              options_.onPrimary);
    auto* keyLabel = Gtk::make_managed<Gtk::Label>();
    // Pango's size attribute is in 1024ths of a point. For example, 22 × 0.75 gives 16.5 pt, which
    // is 16896 units.
    keyLabel->set_markup("<span foreground=\"" + options_.onPrimary.css() + "\" size=\"" +
                         std::to_string(int((reader ? 17 : 22) * 0.75 * PANGO_SCALE)) +
                         "\" weight=\"bold\">" + keyText + "</span>");
    setControlKey(*keyLabel, "next-label");
    // For the last question, the trophy icon comes before the label; otherwise the arrow follows
    // "Next".
    if (options_.last) {
        keyRow->pack_start(*keyIcon, Gtk::PACK_SHRINK);
        keyRow->pack_start(*keyLabel, Gtk::PACK_SHRINK);
    } else {
        keyRow->pack_start(*keyLabel, Gtk::PACK_SHRINK);
        keyRow->pack_start(*keyIcon, Gtk::PACK_SHRINK);
    }
    PressKey::Options o;
    o.onTap = options_.onNext;
    o.face = options_.primary;
    o.radius = 18;
    o.depth = 6;
    o.margin = reader ? 10 : 12;
    o.controlKey = "next";
    next_ = Gtk::make_managed<PressKey>(keyRow, o);
    setAccessibleName(*next_, keyText);
    column_.pack_start(*next_, Gtk::PACK_SHRINK);

    // Within the reading width on a wide window, centred.
    auto* limit = Gtk::make_managed<WidthLimit>(options_.maxWidth);
    limit->add(column_);
    limit->show_all();
    add(*limit);
}

Insets FeedbackPanel::contentInsets() const {
    // For example, the reader margin of 12 gives {16, 12, 16, 12}.
    return {margin_ + 4, margin_, margin_ + 4, margin_};
}

Insets FeedbackPanel::overflow() const {
    // Room to draw it below its place while it slides up.
    return {0, 0, 0, std::ceil(get_allocated_height() * kSlideFrom)};
}

void FeedbackPanel::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    paint::roundedRect(cr, 0, 0, w, h, 24, 0);
    paint::setColor(cr, feedbackTint(right_, options_.dark));
    cr->fill();
}

bool FeedbackPanel::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    // The offset depends on the slide's value: at 0 it is 0.6 of the height, at 0.5 it is 0.3, and
    // at 1 it is 0. It is rounded so the content lands on whole pixels. The save and restore keep
    // the shift from leaking into later drawing.
    const double below = (1 - slide_.value()) * kSlideFrom * get_allocated_height();
    cr->save();
    cr->translate(0, std::round(below));
    DrawnBin::on_draw(cr);
    cr->restore();
    return false;
}

void FeedbackPanel::on_size_allocate(Gtk::Allocation& allocation) {
    // The base allocation runs first so that `content_` already has its width for this pass.
    DrawnBin::on_size_allocate(allocation);
    // The content scrolls within its share of the window's height. A scrolled window asks its
    // content for a height without a width, which wrapped text underestimates: the height is
    // worked out here for the width the content has.
    auto* top = dynamic_cast<Gtk::Window*>(get_toplevel());
    const int width = content_.get_allocated_width();
    // With no window, or a width of 1 or less, the content has not been laid out yet, so there is
    // nothing to measure.
    if (!top || width <= 1)
        return;
    // For example, an 800 px window allows at most 360 px of content, and never less than 1.
    const int max = std::max(1, int(top->get_allocated_height() * kMaxShare));
    int minimum = 0, natural = 0;
    content_.get_preferred_height_for_width(width, minimum, natural);
    const int height = std::min(natural, max);
    // The height is only re-applied when it changes; otherwise every allocation would schedule
    // another resize.
    if (height != contentHeight_) {
        contentHeight_ = height;
        // Not while being allocated: it asks for a new size.
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this] {
                scroll_.set_min_content_height(contentHeight_);
                scroll_.set_max_content_height(contentHeight_);
            },
            *this));
    }
}

void FeedbackPanel::on_map() {
    DrawnBin::on_map();
    // The slide starts only if the panel is not yet in place and the slide is not already moving,
    // so remapping does not restart it.
    if (slide_.value() < 1 && !slide_.running())
        slide_.to(1, kSlideMs);
}

} // namespace qv
