#pragma once
// The start-up error screen: what went wrong, selectable so it can be copied. No retry.

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

namespace qv {

class StartupError : public Gtk::Box {
public:
    explicit StartupError(std::string error);
    const std::string& error() const { return error_; }

private:
    std::string error_;
    Gtk::Box column_;
    Gtk::Label icon_;
    Gtk::Label title_;
    Gtk::Label text_;
};

} // namespace qv
