/*
 * Shows short messages one at a time in a bar at the bottom of an overlay, taking them from a
 * queue. show queues a message. _next builds a SnackBar, adds it as the lowest overlay, fades it
 * in and starts its timer. _leave fades it out, and an idle callback then runs _gone, which
 * destroys the bar and shows the next message. place positions the current bar so that it slides
 * up as its shown value grows. A bar with ms 0 stays until dismissed, but gives way as soon as
 * another message is waiting.
 */
#include "src/ui/snack_bar.h"

#include "src/ui/control_key.h"
#include "src/ui/navigator.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>

namespace qv {

namespace {

constexpr double kRadius = 16;
constexpr int kMargin = 16, kMaxWidth = 600;

std::string coloured(const std::string& text, const Color& c) {
    // The text is escaped before it is wrapped, so markup characters in a message show as written.
    return "<span foreground=\"" + c.css() + "\">" + Glib::Markup::escape_text(text) + "</span>";
}

Gtk::Button* flatButton(Gtk::Label* label, const std::string& key) {
    // Flat and vertically centred, so the button sits inside the bar's row without a frame of its
    // own.
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->get_style_context()->add_class("flat");
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_valign(Gtk::ALIGN_CENTER);
    button->add(*label);
    setControlKey(*button, key);
    return button;
}

} // namespace

SnackBar::SnackBar(const SnackBarMessage& message)
    : DrawnBin("snack-bar"), motion_(*this, [this](double v) {
          // Each step of the motion sets the opacity and asks the parent to allocate again, so the
          // bar's position is worked out afresh for the new progress.
          set_opacity(v);
          if (Gtk::Widget* parent = get_parent())
              parent->queue_allocate();
      }) {
    const ColorScheme& scheme = Theme::of(*this).scheme;
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    text_ = Gtk::make_managed<Gtk::Label>();
    text_->set_markup(coloured(message.text, scheme.onInverseSurface));
    text_->set_xalign(0);
    text_->set_line_wrap(true);
    text_->set_max_width_chars(60);
    text_->set_margin_top(8);
    text_->set_margin_bottom(8);
    text_->get_style_context()->add_class("body-medium");
    setControlKey(*text_, "snack-bar-text");
    row->pack_start(*text_, Gtk::PACK_EXPAND_WIDGET);
    if (!message.actionLabel.empty()) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_markup(coloured(message.actionLabel, scheme.inversePrimary));
        action_ = flatButton(label, "snack-bar-action");
        row->pack_start(*action_, Gtk::PACK_SHRINK);
        // The action is captured by value, so it can still be called after the message it came
        // from has gone.
        action_->signal_clicked().connect([this, run = message.action] {
            // Once only, even when pressed again while the bar leaves.
            if (!is_sensitive())
                return;
            // The bar goes first: the action may show the next one.
            dismiss_.emit();
            if (run)
                run();
        });
    }
    // The close button appears only when the message itself sets ms to 0. A bar that stays only
    // because of the host's default gets no close button.
    if (message.ms && *message.ms == 0) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_markup(
            "<span font_family=\"Material Icons Round\" size=\"large\" foreground=\"" +
            scheme.onInverseSurface.css() + "\">close</span>");
        close_ = flatButton(label, "snack-bar-close");
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(close_->gobj())))
            atk_object_set_name(a, "Dismiss");
        close_->signal_clicked().connect([this] { dismiss_.emit(); });
        row->pack_start(*close_, Gtk::PACK_SHRINK);
    }
    setContent(row);
    setControlKey(*this, "snack-bar");
    // Screen readers speak a notification when it starts showing (GTK reports that on map).
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) {
        atk_object_set_role(a, ATK_ROLE_NOTIFICATION);
        atk_object_set_name(a, message.text.c_str());
    }
    // The bar starts invisible; the host's fade-in raises its opacity.
    set_opacity(0);
}

void SnackBar::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Theme& theme = Theme::of(*this);
    const Color face = theme.scheme.inverseSurface;
    const Color shadow = theme.scheme.shadow.withAlpha(0.25);
    LayerCache::Key key;
    // The key lists every colour and size used below, so a theme change redraws the cached
    // background.
    key << w << h << face << shadow;
    const Insets o = overflow();
    background_.paint(cr, key, -o.left, -o.top, w + o.left + o.right, h + o.top + o.bottom,
                      [&](const Cairo::RefPtr<Cairo::Context>& c) {
                          paint::boxShadow(c, 0, 0, w, h, kRadius, {shadow, 0, 4, 12, 0});
                          paint::roundedRect(c, 0, 0, w, h, kRadius);
                          paint::setColor(c, face);
                          c->fill();
                      });
}

SnackBarHost::SnackBarHost(Gtk::Overlay& overlay) : overlay_(overlay) {}

SnackBarHost::~SnackBarHost() {
    // Stops any pending timeout, so it cannot call _leave on a host that no longer exists.
    timer_.disconnect();
    // The bar is destroyed with the overlay; its motion must not call back into this host.
    if (auto* bar = dynamic_cast<SnackBar*>(currentAlive_.get()))
        bar->motion().cancel();
}

void SnackBarHost::show(SnackBarMessage message) {
    // A new message makes a persistent bar leave at once. A timed bar keeps its time, and the new
    // message waits for it.
    queue_.push_back(std::move(message));
    if (!current_)
        _next();
    else if (staysUntilDismissed_)
        _leave();
}

void SnackBarHost::dismiss() {
    if (current_)
        _leave();
}

void SnackBarHost::_next() {
    if (queue_.empty())
        return;
    SnackBarMessage message = std::move(queue_.front());
    queue_.pop_front();
    // The message's own duration wins over the host's default.
    const unsigned ms = message.ms.value_or(defaultMs_);
    auto* bar = Gtk::make_managed<SnackBar>(message);
    current_ = bar;
    // currentAlive_ also holds the bar; the destructor reads it to cancel the bar's motion.
    currentAlive_.reset(bar);
    leaving_ = false;
    staysUntilDismissed_ = ms == 0;
    // The identity check makes a dismiss from a bar that has already been replaced do nothing.
    bar->signalDismiss().connect([this, bar] {
        if (bar == current_)
            _leave();
    });
    overlay_.add_overlay(*bar);
    // Under every dialog and sheet: those are modal, a snack bar is not.
    overlay_.reorder_overlay(*bar, 0);
    bar->show_all();
    bar->motion().to(1, kInMs);
    // A duration of 0 sets no timer.
    if (ms > 0)
        timer_ = Glib::signal_timeout().connect(
            [this] {
                _leave();
                return false;
            },
            ms);
    // A persistent bar that arrives while other messages are queued leaves at once, so it does not
    // hold them up.
    if (!queue_.empty() && staysUntilDismissed_)
        _leave();
}

void SnackBarHost::_leave() {
    // Calls made while the bar is already fading out are ignored.
    if (!current_ || leaving_)
        return;
    leaving_ = true;
    timer_.disconnect();
    SnackBar* bar = current_;
    // An insensitive bar ignores further clicks; the action handler checks this so the action runs
    // only once.
    bar->set_sensitive(false);
    bar->motion().to(0, kOutMs, [this, bar] {
        // Not from inside the bar's own handlers (its action button may have sent it away).
        Glib::signal_idle().connect_once(
            sigc::bind(sigc::mem_fun(*this, &SnackBarHost::_gone), bar));
    });
}

void SnackBarHost::_gone(SnackBar* bar) {
    // A bar that is no longer current is ignored.
    if (bar != current_)
        return;
    current_ = nullptr;
    currentAlive_.reset(nullptr);
    leaving_ = false;
    staysUntilDismissed_ = false;
    // Destroyed, not just removed: a removed managed widget would stay alive.
    gtk_widget_destroy(GTK_WIDGET(bar->gobj()));
    _next();
}

bool SnackBarHost::place(const Gtk::Widget* widget, Gdk::Rectangle& allocation) const {
    // Only the current bar is positioned here; any other widget gets false.
    if (!current_ || widget != current_)
        return false;
    const int width = overlay_.get_allocated_width(), height = overlay_.get_allocated_height();
    int minWidth = 0, naturalWidth = 0, minHeight = 0, naturalHeight = 0;
    current_->get_preferred_width(minWidth, naturalWidth);
    // The room is at most 600 px, otherwise the overlay width less 16 px on each side, and never
    // below 1.
    const int room = std::max(1, std::min(kMaxWidth, width - 2 * kMargin));
    // The natural width is capped by the room, but not below the bar's minimum width unless that
    // minimum is wider than the overlay. Example: overlay 400, natural 500 and minimum 200 give
    // room 368 and w = 368.
    const int w = std::max(std::min(naturalWidth, room), std::min(minWidth, width));
    current_->get_preferred_height_for_width(w, minHeight, naturalHeight);
    const int h = std::max(1, naturalHeight);
    const double shown = current_->shown();
    allocation.set_x((width - w) / 2);
    // At shown 1 the bar sits 16 px above the bottom. At shown 0 it is pushed down by h + 16,
    // which puts its top on the bottom edge. Example: height 800, h 48 and shown 0.5 give 800 - 16
    // - 48 + 32 = 768.
    allocation.set_y(height - kMargin - h + int((1 - shown) * (h + kMargin)));
    allocation.set_width(std::max(1, w));
    allocation.set_height(h);
    return true;
}

void showSnackBar(const Gtk::Widget& from, std::string text) {
    // A message with text only, so it takes the host's default duration and has no action.
    SnackBarMessage message;
    message.text = std::move(text);
    showSnackBar(from, std::move(message));
}

void showSnackBar(const Gtk::Widget& from, SnackBarMessage message) {
    // The bar goes to the snack bar host of the navigator that Navigator::of finds for from.
    Navigator::of(from).snackBars().show(std::move(message));
}

} // namespace qv
