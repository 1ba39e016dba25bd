#pragma once
// One practice set on screen: the section's directions, then one question after another with
// feedback after each answer, then the done page. Every answer is stored before its feedback
// shows, so leaving at any moment keeps every answer the child has seen marked. Keys: 1-5 and
// A-E answer, Enter moves on from the feedback, Space listens again (the question, or the
// explanation under the feedback), Escape leaves.

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/play/practice_entry.h"
#include "src/play/practice_flow.h"

#include <gtkmm/box.h>
#include <sigc++/connection.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class AppPage;
class FeedbackPanel;
class ItemView;

class PracticeScreen : public Screen {
public:
    explicit PracticeScreen(PracticeRequest request);
    ~PracticeScreen() override;
    void rebuild() override;

    // The set; none until the screen was first shown.
    const std::optional<PracticeFlow>& flow() const { return flow_; }
    // The question's view and the feedback panel on screen, or null.
    ItemView* itemView() const { return view_; }
    FeedbackPanel* feedback() const { return feedback_; }
    // True from an answer until it is stored and its feedback shows.
    bool recording() const { return recording_; }
    // How long storing each answer took, in order (measured for the record).
    const std::vector<std::chrono::microseconds>& recordTimes() const { return recordTimes_; }

    // What a press of a choice does (the item view's action); public for keys and tests.
    void choose(const std::string& id);
    // Moves on: the first question, the next, or the done page.
    void next();

protected:
    void on_map() override;
    void on_unmap() override;

private:
    void _start();
    // Shows the page the set is on, after the current event; the focus goes to the first of
    // these controls there is.
    void _show(std::vector<std::string> focusKeys);
    void _directionsPage();
    void _questionPage();
    void _donePage();
    void _emptyPage();
    bool _onKey(GdkEventKey* event);
    void _listenAgain();
    void _stopVoice();
    std::string _sectionKey(const Item& item) const;
    void _afterFirstFrame(Gtk::Widget& widget, std::function<void()> then);

    static Task<void> _record(PracticeScreen* self, std::string chosen, bool right,
                              std::string itemId, std::string section,
                              std::chrono::milliseconds took);
    static Task<void> _sayFeedback(PracticeScreen* self, unsigned token, bool right,
                                   std::string explanation);
    static Task<void> _say(AppState* state, std::string text);
    static Task<void> _learnHow(PracticeScreen* self, PackSection section);
    static Task<void> _hint(PracticeScreen* self, std::string key);
    static Task<void> _unfold(PracticeScreen* self, Item item);

    PracticeRequest request_;
    std::optional<PracticeFlow> flow_;
    std::chrono::steady_clock::time_point shownAt_;
    AppPage* page_ = nullptr;
    Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 4};
    ItemView* view_ = nullptr;
    FeedbackPanel* feedback_ = nullptr;
    bool recording_ = false;
    int beadsShown_ = 0;   // beads filled on the page shown last
    int readFor_ = -2;     // the question last read aloud on arrival
    int feedbackFor_ = -1; // the question whose feedback has slid in and been read
    bool doneRead_ = false;
    unsigned token_ = 0; // changes with every page, so waiting work can tell it is stale
    std::vector<std::chrono::microseconds> recordTimes_;
    AppState* app_ = nullptr; // the state the set was started over; it outlives the screen
    sigc::connection keys_;
    TaskScope scope_;
};

} // namespace qv
