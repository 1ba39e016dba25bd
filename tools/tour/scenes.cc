// The scenes of the tour, one or more per screen.

#include "src/home/splash_screen.h"
#include "src/platform.h"
#include "src/quorvik_app.h"
#include "src/startup_error.h"
#include "src/ui/vik_podium.h"
#include "tools/tour/tour.h"

namespace qv::tour {

// Depth-first, parent before children. It returns the first widget with the name, the root
// included, or nullptr when none has it.
Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
    if (root.get_name() == name)
        return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = findNamed(*child, name))
                return found;
    return nullptr;
}

// Runs the main loop for ms milliseconds without sleeping between passes, so pending work such as
// redraws and finished tasks is handled before the caller continues.
void settle(int ms) {
    const gint64 until = g_get_monotonic_time() + ms * 1000;
    while (g_get_monotonic_time() < until)
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
}

Gtk::Widget* appFor(std::shared_ptr<AppState> state, const TourTheme& theme) {
    // The program names the mascot's folder at start; the tour does it here.
    VikPodium::setAssetsDir(Platform::assetsRoot() + "/assets");
    // The theme goes into the state before the app widget is built from it.
    state->setPalette(theme.palette);
    state->setAppearance(theme.appearance);
    // Managed, so the widget is owned by whichever container it is added to.
    return Gtk::make_managed<QuorVikApp>(std::move(state));
}

// Built once on first use. The last theme reuses the forest palette with the dark appearance.
const std::vector<TourTheme>& tourThemes() {
    static const std::vector<TourTheme> themes = {
        {"day-forest", AppPalette::forest, Appearance::light},
        {"day-sunrise", AppPalette::sunrise, Appearance::light},
        {"day-ocean", AppPalette::ocean, Appearance::light},
        {"day-berry", AppPalette::berry, Appearance::light},
        {"night", AppPalette::forest, Appearance::dark},
    };
    return themes;
}

const std::vector<Scene>& tourScenes() {
    // Built once on first call. The five root scenes come first, then each list in the order named
    // here, which is also the order the tour draws them.
    static const std::vector<Scene> scenes = [] {
        std::vector<Scene> all = {
            {"splash",
             [](Households&, const TourTheme&) -> Gtk::Widget* {
                 return Gtk::make_managed<SplashScreen>();
             }},
            {"startup-error",
             [](Households&, const TourTheme&) -> Gtk::Widget* {
                 return Gtk::make_managed<StartupError>(
                     "The household data could not be opened: disk I/O error");
             }},
            {"root-intro", [](Households& h, const TourTheme& t) { return appFor(h.fresh(), t); }},
            {"root-profiles",
             [](Households& h, const TourTheme& t) { return appFor(h.family(), t); }},
            {"root-home", [](Households& h, const TourTheme& t) { return appFor(h.chosen(), t); }},
        };
        for (auto more : {profileScenes, parentScenes, homeScenes, packScenes, playScenes,
                          playWidgetScenes, lessonScenes, doneScenes, practiceScenes})
            for (Scene& scene : more())
                all.push_back(std::move(scene));
        return all;
    }();
    return scenes;
}

} // namespace qv::tour
