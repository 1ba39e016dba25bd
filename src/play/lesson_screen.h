#pragma once
// The lesson of a section: three step pages read aloud with the mascot, then (when the section
// has one) a worked example with its explanation, and "Now you try!" to start practising.

#include "engine/async/scope.h"
#include "engine/async/task.h"
#include "src/app_scope.h"
#include "src/content/content_pack.h"
#include "src/play/lesson_pages.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include <memory>
#include <optional>

namespace qv {

class AppPage;
class ReadAloud;

// Pushes the lesson page on the navigator above `from`. Ends true when the child pressed
// "Now you try!", false when the page was left by its back control or Escape (and at once,
// without a page, for a section that has no lesson).
Task<bool> openLesson(Gtk::Widget& from, PackSection section);

class LessonScreen : public Screen {
public:
    explicit LessonScreen(PackSection section);
    ~LessonScreen() override;
    void rebuild() override;

    int page() const { return page_; }
    // Puts the focus on the button that goes on ("Next" or "Now you try!").
    void focusOnwards();
    const std::optional<LessonPlan>& plan() const { return plan_; }

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void changed(Changes what) override;

private:
    Gtk::Widget* _stepPage();
    Gtk::Widget* _examplePage();
    void _buildBar();
    // Stacks the bar's two buttons when the window is too narrow for them side by side.
    void _layoutBar();
    void _relayout();
    void _go(int page, bool forward);
    void _sayPage();
    void _stopVoice();
    void _try();
    bool _current(unsigned token) const;
    static Task<void> _sayStepAfterFrame(LessonScreen* self, unsigned token);
    static Task<void> _explainWhenQuiet(LessonScreen* self, unsigned token);

    PackSection section_;
    std::optional<LessonPlan> plan_;
    int page_ = 0;
    bool started_ = false;
    bool left_ = false; // by the back control, Escape or "Now you try!"
    AppState* app_ = nullptr;
    // The voice at the first showing, stopped when the screen goes.
    std::shared_ptr<ReadAloud> voice_;
    // Changes with every move, so reading that was waiting for an earlier page gives up.
    unsigned token_ = 0;
    bool wide_ = false;
    bool stacked_ = false;

    AppPage* appPage_ = nullptr;
    Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Button* back_ = nullptr;
    Gtk::Button* next_ = nullptr; // "Next" or "Now you try!"
    Gtk::ScrolledWindow* explanation_ = nullptr;
    sigc::connection firstFrame_;
    guint relayout_ = 0;
    TaskScope scope_;
};

} // namespace qv
