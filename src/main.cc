// appcore's entry: registers the font licences, starts the start sequence and shows the boot
// screen with it as the whole window's content.

#include "engine/appcore_entry.h"
#include "src/boot.h"
#include "src/licences.h"
#include "src/platform.h"
#include "src/start.h"
#include "src/ui/vik_podium.h"

#include <gtkmm/main.h>

extern "C" __attribute__((visibility("default"))) void
appcore_main(const qv::engine::AppcoreContext* context) {
    // The toolkit's C++ bindings must be ready before anything else.
    Gtk::Main::init_gtkmm_internals();
    qv::Platform::init(context->plugins, context->exeDir, context->arguments);

    qv::VikPodium::setAssetsDir(qv::Platform::assetsRoot() + "/assets");
    qv::LicenceRegistry::add(qv::fontLicences(qv::Platform::assetsRoot()));

    qv::Boot::Start start(qv::_start(qv::currentStartPaths()));
    auto* boot = Gtk::make_managed<qv::Boot>(std::move(start));
    boot->show();
    gtk_container_add(GTK_CONTAINER(context->host), GTK_WIDGET(boot->gobj()));
}
