// The lesson screen and the hint sheet on a real display, over a household whose pack has a
// paper-folding section of six questions (so a worked example) and a number-series section of
// four (no example), with a hand-driven speech engine to tell what is read aloud and when.

#include "content_model/audio/read_aloud.h"
#include "content_model/lessons.h"
#include "src/app_scope.h"
#include "src/audio/device_read_aloud.h"
#include "src/play/hint_sheet.h"
#include "src/play/lesson_screen.h"
#include "src/play/read_along_text.h"
#include "src/ui/navigator.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <fstream>

using namespace qv;
using namespace qv::testing;

namespace {

// Saved and then chosen in SetUp, so a child is chosen in the app state before any lesson or hint
// opens.
const std::string kChildId = "5c2d7e1a-9b3f-4e6a-8d1c-2f4b6a8e0c13";
// Written into every paper-folding item; the example page's explanation is recognised by waiting
// for exactly this text to be spoken.
const std::string kWhy = "The paper has two layers here, so each hole makes two holes.";

// A speech engine the test drives: it holds what it was asked to say until told it finished.
class HandEngine : public SpeechEngine {
public:
    void setLanguage(std::string) override {}
    void setRate(double) override {}
    // Kept so that finish() can report an utterance as completed only when the test decides, which
    // is how tests hold a reading open.
    void setHandlers(Handlers h) override { handlers = std::move(h); }
    // Only records the request; nothing counts as finished until finish() is called.
    void speak(std::string text) override { spoken.push_back(std::move(text)); }
    // Does nothing on the engine side, so tests see stopping only through
    // state->voice()->saying().
    Task<void> stop() override { co_return; }
    void finish() { handlers.completed(); }
    // The engine is handed the speakable() form of each text, so the raw step or hint string is
    // converted the same way before searching.
    bool said(const std::string& text) const {
        return std::find(spoken.begin(), spoken.end(), speakable(text)) != spoken.end();
    }

    Handlers handlers;
    // Public so tests can take its size, read its last entry and clear it between rounds.
    std::vector<std::string> spoken;
};

class LessonScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three sections: paper folding with six questions gets a worked example, number series
        // with four gets none, and mystery is used as a section with no lesson.
        home.withPack("cogat", "2",
                      {TestSection{"paper_folding", "Paper Folding", "nonverbal", 6, "pf"},
                       TestSection{"number_series", "Number Series", "quantitative", 4, "ns"},
                       TestSection{"mystery", "Mystery", "verbal", 6, "m"}});
        // Edits the shipped items file after withPack has written it and before the household is
        // opened and loaded.
        explainPaperFolding();
        state = home.open();
        // Each voice the app makes gets a fresh HandEngine; `engine` is repointed to the newest
        // one and does not own it, as the engine is moved into DeviceReadAloud.
        state->_makeVoice = [this](std::string language, double rate) {
            auto made = std::make_unique<HandEngine>();
            engine = made.get();
            return std::make_shared<DeviceReadAloud>(language, rate, std::move(made));
        };
        runSync(state->loadHousehold());
        runSync(state->saveChild(testChild(kChildId)));
        runSync(state->choose(testChild(kChildId)));
        // A no-op deleter lets AppScope share the state while `state` keeps ownership and TearDown
        // destroys it.
        shared = std::shared_ptr<AppState>(state.get(), [](AppState*) {});

        // Stands in as the directions page under the navigator; openLesson pushes on top of it, so
        // depth 1 means the lesson has gone.
        page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
        page->pack_start(*Gtk::make_managed<Gtk::Label>("Directions"), Gtk::PACK_SHRINK);
        navigator = Gtk::make_managed<Navigator>(*page);
        auto* scope = Gtk::make_managed<AppScope>(shared);
        scope->pack_start(*navigator);
        window.set_default_size(800, 600);
        window.add(*scope);
        window.show_all();
        // Lets the window map and allocate before any test looks for widgets.
        pumpFor(100);
    }
    void TearDown() override {
        // Spawned coroutines hold pointers to `result`, `closed` and `page`, so they are dropped
        // first, then the window is emptied, and the state, only borrowed by the scope, goes last.
        tasks.reset();
        window.remove();
        pumpFor(20);
        state.reset();
    }

    // Every paper-folding question gets the same explanation, and is for the youngest (level
    // A), whose questions are read aloud on arrival.
    void explainPaperFolding() {
        // The pack's items.json under the shipped directory; it is parsed whole and rewritten in
        // place with the changed items.
        const std::string path =
            home.shippedDir() + "/" + PackLibrary::slugFor("cogat", "2") + "/items.json";
        std::ifstream in(path);
        Json items = Json::parse(in);
        for (Json& item : items)
            if (item["subtest"] == "paper_folding") {
                // Every paper-folding item gets kWhy and level A, so the example's question is
                // read aloud as its page arrives.
                item["explanation"] = {{"text", kWhy}};
                item["level"] = "A";
            }
        std::ofstream(path) << items.dump();
    }

    PackSection section(const std::string& key) {
        // Linear search by key; an unknown key throws instead of opening a made-up section.
        for (const PackSection& s : state->pack()->sections)
            if (s.key == key)
                return s;
        throw std::runtime_error("no section " + key);
    }

    // Opens the lesson of the section; `result` receives its answer.
    void openLessonOf(const std::string& key) {
        // Cleared first so an answer from an earlier opening cannot satisfy a later wait.
        result.reset();
        // The coroutine awaits the lesson and stores its bool answer: true for Try, false for
        // leaving.
        tasks->spawn([](Task<bool> lesson, std::optional<bool>* out) -> Task<void> {
            *out = co_await std::move(lesson);
        }(openLesson(*page, section(key)), &result));
        ASSERT_TRUE(pumpUntil([&] { return findByKey(window, "lesson-screen") != nullptr; }));
        // Gives the first page time to settle and its reading to begin.
        pumpFor(400);
    }
    LessonScreen& lesson() {
        return dynamic_cast<LessonScreen&>(requireByKey(window, "lesson-screen"));
    }
    std::string stepShown() {
        return dynamic_cast<ReadAlongText&>(requireByKey(window, "lesson-step")).text();
    }
    void next() {
        click(requireByKey(window, "lesson-next"));
        pumpFor(300);
    }
    // True while the app's voice reports an utterance in progress; tests use it to check that
    // leaving stops speech.
    bool saying() { return state->voice()->saying().has_value(); }

    TestHousehold home;
    std::unique_ptr<AppState> state;
    std::shared_ptr<AppState> shared;
    HandEngine* engine = nullptr;
    Gtk::Window window;
    Gtk::Box* page = nullptr;
    Navigator* navigator = nullptr;
    std::optional<bool> result;
    // Held by pointer so TearDown can destroy it before the window and state.
    std::unique_ptr<TaskScope> tasks = std::make_unique<TaskScope>();
};

} // namespace

TEST_F(LessonScreenTest, StepsReadAloudThenTheWorkedExampleThenNowYouTry) {
    const Lesson paper = *lessonFor("paper_folding");
    openLessonOf("paper_folding");
    EXPECT_EQ(lesson().page(), 0);
    EXPECT_EQ(stepShown(), paper.steps[0]);
    EXPECT_NE(findByKey(window, "step-0"), nullptr) << "the step's listen button";
    EXPECT_EQ(findByKey(window, "lesson-back"), nullptr) << "nothing to go back to on step 1";
    EXPECT_EQ(findByKey(window, "lesson-try"), nullptr);
    // `engine` stays null until the app makes its first voice, hence the guard.
    ASSERT_TRUE(pumpUntil([&] { return engine && engine->said(paper.steps[0]); }))
        << "the first step is read on arrival";
    EXPECT_EQ(window.get_focus(), findByKey(window, "lesson-next")) << "Enter goes on";

    // Enter on Next, then a click: each step is read as it comes.
    pressKey(requireByKey(window, "lesson-next"), GDK_KEY_Return);
    pumpFor(300);
    EXPECT_EQ(stepShown(), paper.steps[1]);
    EXPECT_NE(findByKey(window, "step-1"), nullptr);
    EXPECT_NE(findByKey(window, "lesson-back"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return engine->said(paper.steps[1]); }));
    next();
    EXPECT_EQ(stepShown(), paper.steps[2]);
    ASSERT_TRUE(pumpUntil([&] { return engine->said(paper.steps[2]); }));

    // The example (pf3: the six equal questions in id order, position 2) with its answer shown.
    next();
    EXPECT_EQ(lesson().page(), 3);
    EXPECT_NE(findByKey(window, "example-pf3"), nullptr);
    EXPECT_EQ(findByKey(window, "lesson-step"), nullptr);
    EXPECT_EQ(findByKey(window, "lesson-next"), nullptr);
    EXPECT_NE(findByKey(window, "listen-Listen to why"), nullptr);
    // The example is pf3 because the six questions share one difficulty, sort by id, and position
    // 2 is chosen for six items.
    ASSERT_TRUE(pumpUntil([&] { return engine->said("Question pf3"); }))
        << "the example's question reads its stem";
    // The explanation follows the stem rather than cutting it off.
    pumpFor(900);
    EXPECT_FALSE(engine->said(kWhy)) << "waits while the stem is being read";
    engine->finish();
    ASSERT_TRUE(pumpUntil([&] { return engine->said(kWhy); }, 2000));
    // The explanation is the last thing handed to the engine, after the stem.
    EXPECT_EQ(engine->spoken.back(), speakable(kWhy));

    click(requireByKey(window, "lesson-try"));
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_FALSE(saying()) << "the voice stops";
    // Depth 1 means the lesson was popped back to the directions page.
    ASSERT_TRUE(pumpUntil([&] { return navigator->depth() == 1; }));
}

TEST_F(LessonScreenTest, BackFromTheExampleStopsTheExplanationAndReadsStepThreeAgain) {
    const Lesson paper = *lessonFor("paper_folding");
    openLessonOf("paper_folding");
    next();
    next();
    next();
    ASSERT_TRUE(pumpUntil([&] { return engine->said("Question pf3"); }));
    engine->finish();
    ASSERT_TRUE(pumpUntil([&] { return engine->said(kWhy); }, 2000));
    // Counting instead of matching text detects the next utterance, whatever it is.
    const std::size_t before = engine->spoken.size();

    click(requireByKey(window, "lesson-back"));
    pumpFor(100);
    EXPECT_EQ(lesson().page(), 2);
    EXPECT_EQ(stepShown(), paper.steps[2]);
    ASSERT_TRUE(pumpUntil([&] { return engine->spoken.size() > before; }));
    EXPECT_EQ(engine->spoken.back(), speakable(paper.steps[2]));
    // The voice reports step three, not kWhy, so going back replaced the explanation.
    EXPECT_EQ(state->voice()->saying(), paper.steps[2]) << "the explanation was stopped";
    EXPECT_EQ(window.get_focus(), findByKey(window, "lesson-back")) << "focus stays on Back";

    // An explanation still waiting when the child goes back never starts.
    next();
    click(requireByKey(window, "lesson-back"));
    engine->finish();
    pumpFor(900);
    EXPECT_EQ(engine->spoken.back(), speakable(paper.steps[2]));
}

TEST_F(LessonScreenTest, LeavingByTheBackControlOrEscapeAnswersFalseAndStopsTheVoice) {
    openLessonOf("paper_folding");
    next();
    ASSERT_TRUE(pumpUntil([&] { return saying(); }));
    // The navigator's own back control, not the lesson's Back button.
    click(requireByKey(window, "back"));
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(saying());

    // Opened again it starts at step 1; Escape leaves it too.
    ASSERT_TRUE(pumpUntil([&] { return navigator->depth() == 1; }));
    openLessonOf("paper_folding");
    EXPECT_EQ(lesson().page(), 0);
    ASSERT_TRUE(pumpUntil([&] { return saying(); }));
    pressKey(requireByKey(window, "lesson-next"), GDK_KEY_Escape);
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(saying());
}

// Four questions give no example position, so page 2 ends the lesson with Try instead of Next.
TEST_F(LessonScreenTest, FewerThanSixQuestionsEndOnStepThree) {
    const Lesson series = *lessonFor("number_series");
    openLessonOf("number_series");
    next();
    next();
    EXPECT_EQ(stepShown(), series.steps[2]);
    EXPECT_EQ(findByKey(window, "lesson-next"), nullptr);
    EXPECT_TRUE(findAllByKey(window, "example-").empty());
    click(requireByKey(window, "lesson-try"));
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
}

// Mystery has no lesson: openLesson answers false without pushing a page, and showHint returns
// without a modal sheet.
TEST_F(LessonScreenTest, SectionsWithoutALessonOpenNothing) {
    result.reset();
    tasks->spawn([](Task<bool> lesson, std::optional<bool>* out) -> Task<void> {
        *out = co_await std::move(lesson);
    }(openLesson(*page, section("mystery")), &result));
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(navigator->depth(), 1u);

    runSync(showHint(*page, "mystery"), 2000);
    EXPECT_EQ(navigator->modalCount(), 0u);
}

// Paper folding's hint, which spatial visualisation is expected to share.
TEST_F(LessonScreenTest, TheHintSheetReadsTheHintAndClosingStopsTheVoice) {
    const std::string hint = lessonFor("paper_folding")->hint;
    // Round 0 closes the sheet with Escape, round 1 through navigator->back().
    for (int way = 0; way < 2; ++way) {
        bool closed = false;
        tasks->spawn([](Task<void> sheet, bool* done) -> Task<void> {
            co_await std::move(sheet);
            *done = true;
        }(showHint(*page, "spatial_visualization"), &closed));
        ASSERT_TRUE(pumpUntil([&] { return findByKey(window, "hint-text") != nullptr; }));
        EXPECT_EQ(navigator->modalCount(), 1u);
        EXPECT_EQ(textOf(requireByKey(window, "hint-text")), hint)
            << "spatial visualisation shares paper folding's hint";
        EXPECT_NE(findByKey(window, "listen-Listen to the hint"), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return engine && engine->said(hint) && saying(); }))
            << "the hint is read as the sheet opens";
        pumpFor(300);
        EXPECT_FALSE(closed) << "open until closed";

        if (way == 0)
            pressKey(requireByKey(window, "hint-text"), GDK_KEY_Escape);
        else
            navigator->back(); // the back control
        ASSERT_TRUE(pumpUntil([&] { return closed; }));
        EXPECT_FALSE(saying()) << "way " << way;
        ASSERT_TRUE(pumpUntil([&] { return navigator->modalCount() == 0; }));
        // Cleared so that in the next round said(hint) proves a fresh reading, not the previous
        // one.
        engine->spoken.clear();
    }
}

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
