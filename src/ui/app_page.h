#pragma once
// A page pushed on the navigator: an app bar with the back control (key "back"), the page's
// title and room for actions at its right, over the page's content. The back control and
// Escape go back through the navigator, so a page's back handler runs for both.

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <string>

namespace qv {

class AppPage : public Gtk::Box {
public:
    // A page without a back control is the bottom page of its navigator (nothing to go back to).
    explicit AppPage(const std::string& title, bool back = true);

    void setTitle(const std::string& title);
    // Actions at the right end of the app bar, in the order added.
    void addAction(Gtk::Widget& action);
    // The content under the bar (managed). Scrolling pages keep it in a vertical scroll with
    // the content centred and no wider than maxWidth (unlimited when 0).
    void setContent(Gtk::Widget& content, bool scrolling = true, double maxWidth = 0);

    Gtk::Box& bar() { return bar_; }
    Gtk::Label& title() { return title_; }

private:
    Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Label title_;
    Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Widget* content_ = nullptr;
};

} // namespace qv
