#pragma once
// The strip that offers a new version of the application (or says that new practice needs
// one); it takes no room when there is nothing to say.

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/home/update_banner_text.h"

#include <gtkmm/cssprovider.h>

#include <optional>

namespace qv {

class UpdateBanner : public Screen {
public:
    UpdateBanner();
    void rebuild() override;

private:
    void _paintColours();
    Task<void> _update();

    std::optional<UpdateBannerView> shown_;
    Glib::RefPtr<Gtk::CssProvider> css_;
    bool watchingTheme_ = false;
    TaskScope scope_; // last
};

} // namespace qv
