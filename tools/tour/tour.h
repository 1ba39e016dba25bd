#pragma once
// The tour: every screen of the application built with a sample household and the shipped
// packs, drawn in each theme and window size to PNG files named screen_theme_WxH.png. Each new
// screen adds its scenes to tourScenes().

#include "engine/async/scope.h"
#include "engine/async/task.h"
#include "src/app_state.h"
#include "src/audio/speech_engine.h"

#include <glib.h>

#include <gtkmm/container.h>
#include <gtkmm/widget.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::tour {

// The households scenes are built over: each is a real start over its own support folder and
// the program's data folder.
class Households {
public:
    explicit Households(std::string exeDir);
    ~Households();
    // A first run: nobody yet.
    std::shared_ptr<AppState> fresh();
    // Two children (Maya, grade 2, CogAT; Leo, grade 5, OLSAT), nobody chosen.
    std::shared_ptr<AppState> family();
    // The family with Maya chosen and her pack open, with a week of answers.
    std::shared_ptr<AppState> chosen();

private:
    std::shared_ptr<AppState> _start(const std::string& name);
    std::string exeDir_;
    std::string scratch_;
};

// A theme the tour draws in.
struct TourTheme {
    std::string name; // "day-forest" ... "night"
    AppPalette palette;
    Appearance appearance;
};

struct Scene {
    std::string name;
    // Builds the scene's widget; the state (when the scene has one) takes the theme's
    // settings, so screens follow it as they would in the program.
    std::function<Gtk::Widget*(Households&, const TourTheme&)> build;
    // Runs once the scene's widget is in its window and settled: opens the dialog or sheet the
    // scene shows, or moves the screen to the state it shows. Optional.
    std::function<void(Gtk::Widget&)> open = {};
};

// The voice of every household the tour starts: it never makes a sound, holds the text it is
// given and reports only the words a scene says were heard, so a picture never depends on how
// far a real voice got when it was taken.
class StillEngine : public SpeechEngine {
public:
    void setLanguage(std::string) override {}
    void setRate(double) override {}
    void setHandlers(Handlers h) override { handlers_ = std::move(h); }
    void speak(std::string text) override { text_ = std::move(text); }
    Task<void> stop() override { co_return; }
    void hear(int start, int end) {
        if (handlers_.progress)
            handlers_.progress(text_, start, end, {});
    }

private:
    Handlers handlers_;
    std::string text_;
};

// The first widget at or under root of type T, depth first; nullptr when there is none.
template <class T> T* findType(Gtk::Widget& root) {
    if (auto* t = dynamic_cast<T*>(&root))
        return t;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (T* found = findType<T>(*child))
                return found;
    return nullptr;
}
// The first widget at or under root with this widget name; nullptr when there is none.
Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name);
// Runs whatever the main loop has to do for `ms` milliseconds: animations, pictures, reading.
void settle(int ms);

// Each area of the application adds its scenes in its own file.
std::vector<Scene> profileScenes();    // scenes_profiles.cc: introduction, picker, cards
std::vector<Scene> parentScenes();     // scenes_parent.cc: gate, child editor, parent page
std::vector<Scene> homeScenes();       // scenes_home.cc: home screen, choose-a-test sheet
std::vector<Scene> packScenes();       // scenes_packs.cc: no-pack page, update banner
std::vector<Scene> playScenes();       // scenes_play.cc: practice
std::vector<Scene> playWidgetScenes(); // scenes_play_widgets.cc: fold replay, read-along text
std::vector<Scene> lessonScenes();     // scenes_lesson.cc: lesson pages, hint sheet
std::vector<Scene> doneScenes();       // scenes_done.cc: the done page and round report
std::vector<Scene> practiceScenes();   // scenes_practice.cc: directions, feedback

// Runs the main loop until the task ends (the tour is a tool, not the program): its result, or
// its exception thrown here.
template <class T> T wait(Task<T> task) {
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    {
        TaskScope scope;
        scope.spawn(
            [](Task<T> t, std::optional<T>* o, std::exception_ptr* e, bool* d) -> Task<void> {
                try {
                    o->emplace(co_await t);
                } catch (...) {
                    *e = std::current_exception();
                }
                *d = true;
            }(std::move(task), &out, &error, &done));
        while (!done)
            g_main_context_iteration(nullptr, TRUE);
    }
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}
void wait(Task<void> task);

// A child of the sample households.
ChildProfile sampleChild(std::string id, std::string nickname, std::string avatar,
                         std::string grade, std::string test);

// The application as the window holds it, over a state that takes the theme.
Gtk::Widget* appFor(std::shared_ptr<AppState> state, const TourTheme& theme);

const std::vector<Scene>& tourScenes();
const std::vector<TourTheme>& tourThemes();

} // namespace qv::tour
