#pragma once
// What the home screen shows while the chosen child's pack is not on the device: a download
// with its progress, or why there is none yet, with a way to try again.

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/home/no_pack_text.h"

#include <gtkmm/cssprovider.h>

#include <optional>
#include <string>

namespace Gtk {
class Button;
class Label;
class ProgressBar;
} // namespace Gtk

namespace qv {

class AppPage;

class NoPackScreen : public Screen {
public:
    explicit NoPackScreen(std::string nickname);
    void rebuild() override;

private:
    // Builds the column for a case anew: a new case, or the error text came or went.
    void _build(const NoPackView& view);
    // Follows the download without taking the page apart, so focus and the bar stay put.
    void _update(const NoPackView& view);
    void _paintColours();
    Task<void> _download(std::string slug);
    Task<void> _retry();

    std::string nickname_;
    std::optional<std::string> error_;
    bool refreshing_ = false;

    AppPage* page_ = nullptr;
    Gtk::Box* column_ = nullptr;
    Gtk::Label* message_ = nullptr;
    Gtk::ProgressBar* bar_ = nullptr;
    Gtk::Label* progressLabel_ = nullptr;
    Gtk::Button* retry_ = nullptr;
    std::optional<NoPackCase> shownCase_;
    std::optional<std::string> shownError_;
    Glib::RefPtr<Gtk::CssProvider> css_;
    bool watchingTheme_ = false;
    TaskScope scope_; // last
};

} // namespace qv
