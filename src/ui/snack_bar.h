#pragma once
// Snack bars: a short line at the bottom of the window for confirmations and failures, shown
// for 4 seconds, one at a time. A new one waits for the one on screen to go, so every sentence
// can be read; one that stays until dismissed gives way at once to the next. Each is announced
// to screen readers as a notification when it appears.

#include "src/ui/drawn_bin.h"
#include "src/ui/tween.h"
#include "src/ui/weak_widget.h"

#include <gtkmm/overlay.h>
#include <sigc++/trackable.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Button;
class Label;
} // namespace Gtk

namespace qv {

inline constexpr unsigned kSnackBarMs = 4000;

struct SnackBarMessage {
    std::string text;
    // A button at the end that runs the action and closes the snack bar; none when empty.
    std::string actionLabel;
    std::function<void()> action;
    // How long it shows: none for the host's default (4 s); 0 until dismissed, with a close
    // button.
    std::optional<unsigned> ms;
};

// The drawn bar itself; keys "snack-bar", "snack-bar-text", "snack-bar-action",
// "snack-bar-close".
class SnackBar : public DrawnBin {
public:
    explicit SnackBar(const SnackBarMessage& message);
    Gtk::Button* actionButton() const { return action_; }
    Gtk::Button* closeButton() const { return close_; }
    // How far it is in: 0 below the window's edge, 1 in place.
    double shown() const { return motion_.value(); }
    Tween& motion() { return motion_; }

    sigc::signal<void()>& signalDismiss() { return dismiss_; }

protected:
    Insets contentInsets() const override { return {16, 6, 8, 6}; }
    Insets overflow() const override { return {12, 8, 12, 16}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

private:
    Gtk::Label* text_ = nullptr;
    Gtk::Button* action_ = nullptr;
    Gtk::Button* close_ = nullptr;
    sigc::signal<void()> dismiss_;
    Tween motion_;
};

// Shows the snack bars of one navigator, in the order they were asked for.
class SnackBarHost : public sigc::trackable {
public:
    static constexpr unsigned kInMs = 220, kOutMs = 160;

    explicit SnackBarHost(Gtk::Overlay& overlay);
    ~SnackBarHost();

    void show(SnackBarMessage message);
    // Sends the one on screen away (the next one follows).
    void dismiss();
    // The time a snack bar without its own shows; tests shorten it.
    void setDefaultMs(unsigned ms) { defaultMs_ = ms; }

    // The snack bar on screen (also while it comes and goes), or null.
    SnackBar* current() const { return current_; }
    std::size_t waiting() const { return queue_.size(); }

    // Places the snack bar at the bottom of the overlay; false for any other widget.
    bool place(const Gtk::Widget* widget, Gdk::Rectangle& allocation) const;

private:
    void _next();
    void _leave();
    void _gone(SnackBar* bar);

    Gtk::Overlay& overlay_;
    std::deque<SnackBarMessage> queue_;
    SnackBar* current_ = nullptr;
    // Null once the current bar is destroyed, as it is when the window goes before this host.
    WeakWidget currentAlive_;
    bool leaving_ = false;
    bool staysUntilDismissed_ = false;
    unsigned defaultMs_ = kSnackBarMs;
    sigc::connection timer_;
};

// Shows a snack bar in the navigator above `from`.
void showSnackBar(const Gtk::Widget& from, std::string text);
void showSnackBar(const Gtk::Widget& from, SnackBarMessage message);

} // namespace qv
