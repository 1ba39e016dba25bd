// Tour scenes of the no-pack page and the update banner. Their households keep no packs beside
// the program (only the asset pack), so Maya's pack is missing; a scene that needs the pack
// server's catalogue or a running download puts it into the library by hand, and one that
// needs a newer version of the application answers every update check with yes.

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/content/asset_bundle.h"
#include "src/home/no_pack_screen.h"
#include "src/home/update_banner.h"
#include "src/platform.h"
#include "src/quorvik_app.h"
#include "src/reminders/reminders.h"
#include "src/ui/navigator.h"
#include "tools/tour/tour.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <glib.h>

#include <filesystem>
#include <optional>

namespace qv::tour {

namespace {

// Always has a newer version; opening it does nothing here.
class ShowcaseUpdater : public Updater {
public:
    Task<bool> available() override { co_return true; }
    Task<bool> download() override { co_return false; }
    void install() override {}
};

// The scenes' support folders, removed when the tour ends.
class Scratch {
public:
    Scratch() {
        gchar* dir = g_dir_make_tmp("qv-tour-packs-XXXXXX", nullptr);
        path_ = dir;
        g_free(dir);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string fresh() {
        const std::string dir = path_ + "/" + std::to_string(++count_);
        g_mkdir_with_parents(dir.c_str(), 0755);
        return dir;
    }

private:
    std::string path_;
    int count_ = 0;
};

const char* const mayaId = "5b0a0d52-8f5e-4d8b-9a43-6f1f2a0c7e11";

// Maya (grade 2, CogAT) and Leo (grade 5, OLSAT) on a device with only the asset pack, or with
// the packs beside the program too.
std::shared_ptr<AppState> family(const TourTheme& theme, bool newVersion, bool shipped = false) {
    static Scratch scratch;
    const std::string dir = scratch.fresh();
    auto bundle = std::make_shared<AssetBundle>(Platform::exeDir() + "/data");
    std::optional<std::string> shippedFolder;
    if (shipped)
        shippedFolder = Platform::exeDir() + "/data/packs";
    auto library = wait(PackLibrary::open(bundle, shippedFolder, dir + "/packs"));
    auto store =
        wait(LocalStore::open(dir + "/household-safe-copy.json", dir + "/preferences.sqlite3"));
    std::unique_ptr<Updater> updater;
    if (newVersion)
        updater = std::make_unique<ShowcaseUpdater>();
    else
        updater = std::make_unique<NoUpdater>();
    auto state = std::make_shared<AppState>(std::move(library), std::move(store),
                                            std::make_unique<NoReminders>(),
                                            std::make_unique<AppUpdates>(std::move(updater)));
    wait(state->loadHousehold());
    state->setPalette(theme.palette);
    state->setAppearance(theme.appearance);
    state->markIntroSeen();
    wait(state->saveChild(sampleChild(mayaId, "Maya", "fox", "2", "cogat")));
    wait(state->saveChild(
        sampleChild("c1d2e3f4-1a2b-4c3d-8e9f-0a1b2c3d4e5f", "Leo", "owl", "5", "olsat")));
    if (newVersion)
        wait(state->updates().check());
    return state;
}

// Maya chosen, without her pack.
std::shared_ptr<AppState> mayaWithoutPack(const TourTheme& theme) {
    auto state = family(theme, false);
    wait(state->choose(state->children().front()));
    return state;
}

PackInfo mayasPack(const AppState& state) {
    PackInfo info;
    info.slug = *state.currentSlug();
    info.title = "CogAT® Level 8";
    info.version = "1";
    info.bytes = 12000000;
    info.file = info.slug + ".zip";
    return info;
}

// The page as the home screen shows it: the whole window.
Gtk::Widget* noPackPage(std::shared_ptr<AppState> state) {
    auto* app = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    app->get_style_context()->add_class("background");
    auto* scope = Gtk::make_managed<AppScope>(std::move(state));
    scope->pack_start(*Gtk::make_managed<Navigator>(*Gtk::make_managed<NoPackScreen>("Maya")),
                      Gtk::PACK_EXPAND_WIDGET);
    app->pack_start(*scope, Gtk::PACK_EXPAND_WIDGET);
    return app;
}

// The banner alone at the top of a page, with the home screen's side margins.
Gtk::Widget* bannerPage(std::shared_ptr<AppState> state) {
    auto* app = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    app->get_style_context()->add_class("background");
    auto* scope = Gtk::make_managed<AppScope>(std::move(state));
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    column->property_margin() = 20;
    column->pack_start(*Gtk::make_managed<UpdateBanner>(), Gtk::PACK_SHRINK);
    auto* after = Gtk::make_managed<Gtk::Label>("Who’s practicing?");
    after->get_style_context()->add_class("headline-small");
    column->pack_start(*after, Gtk::PACK_SHRINK);
    scope->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
    app->pack_start(*scope, Gtk::PACK_EXPAND_WIDGET);
    return app;
}

Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name) {
    if (root.get_name() == name)
        return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = findByName(*child, name))
                return found;
    return nullptr;
}

} // namespace

std::vector<Scene> packScenes() {
    return {
        {"no-pack-download",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             auto state = mayaWithoutPack(t);
             state->library().catalogue.put(mayasPack(*state));
             return noPackPage(state);
         }},
        {"no-pack-downloading",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             auto state = mayaWithoutPack(t);
             const PackInfo pack = mayasPack(*state);
             state->library().catalogue.put(pack);
             state->library().progress[pack.slug] = 0.456;
             return noPackPage(state);
         }},
        // The pack server is out of reach: the download fails at once.
        {"no-pack-download-failed",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             auto state = mayaWithoutPack(t);
             state->library().catalogue.put(mayasPack(*state));
             return noPackPage(state);
         },
         [](Gtk::Widget& root) {
             if (auto* button = dynamic_cast<Gtk::Button*>(findByName(root, "download-pack")))
                 button->clicked();
             const gint64 until = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
             while (!findByName(root, "no-pack-error") && g_get_monotonic_time() < until)
                 g_main_context_iteration(nullptr, FALSE);
         }},
        {"no-pack-coming-soon",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             auto state = mayaWithoutPack(t);
             PackInfo other = mayasPack(*state);
             other.slug = "olsat-z";
             state->library().catalogue.put(other);
             return noPackPage(state);
         }},
        {"no-pack-offline",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             return noPackPage(mayaWithoutPack(t));
         }},
        {"update-banner",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             return bannerPage(family(t, true));
         }},
        {"update-banner-waiting",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             auto state = family(t, false);
             // The asset pack has a newer version that this application cannot read.
             state->library().needsNewerApp.insert(state->library().available().front());
             return bannerPage(state);
         }},
        {"update-banner-picker",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             return Gtk::make_managed<QuorVikApp>(family(t, true));
         }},
        {"update-banner-home",
         [](Households&, const TourTheme& t) -> Gtk::Widget* {
             auto state = family(t, true, true);
             wait(state->choose(state->children().front()));
             return Gtk::make_managed<QuorVikApp>(state);
         }},
    };
}

} // namespace qv::tour
