#pragma once
// The panel under an answered question: the mascot, a check (right) or a light bulb (wrong)
// and the heading, "Listen to why", the explanation as read-along text, "Watch it unfold" for
// a paper-folding question, and the key that moves on ("Next", or "See my score" after the
// last question). Green tint after a right answer, amber after a wrong one. It slides up into
// place when first shown (at once under reduced motion); its content scrolls within 45 % of
// the window's height. Screen readers hear the heading as a notification when it appears.

#include "content_model/item.h"
#include "src/ui/color.h"
#include "src/ui/drawn_bin.h"
#include "src/ui/tween.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

namespace qv {

class PressKey;
class ReadAlongText;

class FeedbackPanel : public DrawnBin {
public:
    static constexpr unsigned kSlideMs = 320;
    static constexpr double kSlideFrom = 0.6; // of its own height below its place
    static constexpr double kMaxShare = 0.45; // of the window's height, for the content

    struct Options {
        bool reader = false;    // the pack is for children who read: a smaller panel
        bool last = false;      // the last question of the set
        bool listenWhy = false; // the explanation can be said: a "Listen to why" button
        bool slide = true;      // false: shown in place at once (it was shown before)
        Color primary, onPrimary;
        bool dark = false;
        double maxWidth = 0; // the content's greatest width; 0 for the whole panel
        std::function<void()> onNext;
        std::function<void()> onUnfold; // empty: no "Watch it unfold"
    };

    FeedbackPanel(const Item& item, const std::string& chosen, Options options);

    bool right() const { return right_; }
    const std::string& headingText() const { return headingText_; }
    PressKey& nextKey() { return *next_; }
    // 0 below, 1 in place.
    double slid() const { return slide_.value(); }
    // The scrolling part (its height is held to the window's share).
    Gtk::ScrolledWindow& scroll() { return scroll_; }

protected:
    Insets contentInsets() const override;
    Insets overflow() const override;
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void on_map() override;

private:
    bool right_;
    std::string headingText_;
    Options options_;
    double margin_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
    Gtk::ScrolledWindow scroll_;
    Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 6};
    PressKey* next_ = nullptr;
    Tween slide_;
    int contentHeight_ = -1;
};

} // namespace qv
