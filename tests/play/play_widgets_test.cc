// The small controls of a question page on a real display: the read-along text lighting the
// word a (hand-driven) speech engine reports, the listen button starting, showing and stopping
// the reading, the save button's bookmark, and the fold replay's captions and keys.

#include "content_model/audio/read_aloud.h"
#include "src/app_scope.h"
#include "src/audio/device_read_aloud.h"
#include "src/play/fold_replay.h"
#include "src/play/listen_button.h"
#include "src/play/read_along_text.h"
#include "src/play/save_button.h"
#include "src/ui/calm.h"
#include "src/ui/navigator.h"
#include "src/ui/snack_bar.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <set>

using namespace qv;
using namespace qv::testing;

namespace {

// A speech engine the test drives: it reports the words and the end when told to.
class HandEngine : public SpeechEngine {
public:
    // Language and rate are ignored; nothing the tests check depends on them.
    void setLanguage(std::string) override {}
    void setRate(double) override {}
    // The stored handlers are what hear and finish call back into, so they must be set before
    // either one is used.
    void setHandlers(Handlers h) override { handlers = std::move(h); }
    // Only records the text. No progress is reported until the test calls hear, which lets the
    // test step through the words by hand.
    void speak(std::string text) override {
        spoken.push_back(text);
        current = text;
    }
    // Counts its calls so a test can tell that a stop reached the engine.
    Task<void> stop() override {
        ++stops;
        co_return;
    }
    // Reports the word numbered i of what is being spoken as heard now.
    void hear(std::size_t i) {
        // words.at throws for an index past the last word. The end offset counts UTF-8 characters,
        // not bytes, so a word holding a two-byte letter still spans its letter count.
        const auto words = readAlongWords(current);
        const ReadAlongWord& w = words.at(i);
        handlers.progress(current, w.start, w.start + int(g_utf8_strlen(w.word.c_str(), -1)),
                          w.word);
    }
    // Reports the end of the reading; after it, a listen button no longer shows that it is
    // speaking.
    void finish() { handlers.completed(); }

    Handlers handlers;
    std::vector<std::string> spoken;
    std::string current;
    int stops = 0;
};

// One fixed child id, so a second state opened over the same household chooses the same child and
// finds what the first state saved.
const std::string kChildId = "0b1f6a7e-4a37-4c8e-9f0e-1d2c3b4a5f60";

class PlayWidgetsTest : public AppStateFixture {
protected:
    void SetUp() override {
        // Animations are switched on before the base set-up so every test starts with motion. The
        // setting is shared by the whole process, so TearDown restores it after tests that turn it
        // off.
        Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
        AppStateFixture::SetUp();
        // Every voice the app makes gets a new HandEngine, and the DeviceReadAloud owns it. engine
        // points at the latest one and stays null until the first voice is made, which is why
        // tests wait on engine before using it.
        state->_makeVoice = [this](std::string language, double rate) {
            auto made = std::make_unique<HandEngine>();
            engine = made.get();
            return std::make_shared<DeviceReadAloud>(language, rate, std::move(made));
        };
        // A child is saved and chosen so that bookmarks have someone to belong to.
        runSync(state->loadHousehold());
        runSync(state->saveChild(testChild(kChildId)));
        runSync(state->choose(testChild(kChildId)));
        // The no-op deleter lets AppScope hold the fixture's state without owning it; the fixture
        // still frees that state itself.
        shared = std::shared_ptr<AppState>(state.get(), [](AppState*) {});
    }
    void TearDown() override {
        // Removing the page and pumping lets pending work from the widgets run before the base
        // tear-down.
        window.remove();
        pumpFor(20);
        AppStateFixture::TearDown();
        Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
    }
    // Shows the widgets in a column on the first page of a navigator under an app scope.
    void show(std::initializer_list<Gtk::Widget*> widgets) {
        page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
        for (Gtk::Widget* w : widgets)
            page->pack_start(*w, Gtk::PACK_SHRINK);
        navigator = Gtk::make_managed<Navigator>(*page);
        auto* scope = Gtk::make_managed<AppScope>(shared);
        scope->pack_start(*navigator);
        window.set_default_size(800, 600);
        window.add(*scope);
        window.show_all();
        // Pumping lets the window lay itself out, so allocated sizes and the arrival motion can be
        // read right after show returns.
        pumpFor(100);
    }
    // The word drawn lit in a read-along text, or empty.
    static std::string litWord(ReadAlongText& t) {
        // Takes the text inside the first span of the label's markup. For "Which <span
        // …>one</span> is" it returns "one". When there is no span, nothing is lit and the result
        // is empty.
        const std::string markup = t.label().get_label();
        const auto open = markup.find("<span");
        if (open == std::string::npos)
            return {};
        const auto from = markup.find('>', open) + 1;
        return markup.substr(from, markup.find("</span>", from) - from);
    }

    HandEngine* engine = nullptr;
    std::shared_ptr<AppState> shared;
    Gtk::Window window;
    // Set by show; every widget search in a test starts from this column.
    Gtk::Box* page = nullptr;
    Navigator* navigator = nullptr;
};

} // namespace

TEST_F(PlayWidgetsTest, ReadAlongTextsLightTheWordTheVoiceHasReached) {
    const std::string text = "Which one is NOT a fruit?";
    auto* a = Gtk::make_managed<ReadAlongText>(text);
    auto* b = Gtk::make_managed<ReadAlongText>(text);
    auto* other = Gtk::make_managed<ReadAlongText>("Tap the apple.");
    auto* listen = Gtk::make_managed<ListenButton>(text, "question");
    show({a, b, other, listen});
    // The read-along key exists only while a reading is lighting words.
    EXPECT_EQ(findByKey(*page, "read-along"), nullptr) << "plain while nothing is read";

    click(listen->button());
    ASSERT_TRUE(pumpUntil([&] { return engine && !engine->spoken.empty(); }));
    EXPECT_EQ(engine->spoken.back(), speakable(text)) << "the voice says the speakable form";
    // Both copies of the spoken text read along; the copy with different words does not.
    EXPECT_EQ(findAllByKey(*page, "read-along").size(), 2u) << "both copies read along";
    EXPECT_EQ(a->lit(), 0) << "the first word at the start";

    const auto words = readAlongWords(text);
    // Each heard word lights the same index in both copies and leaves other untouched, with its
    // plain text unchanged.
    for (std::size_t i = 0; i < words.size(); ++i) {
        engine->hear(i);
        EXPECT_EQ(a->lit(), int(i));
        EXPECT_EQ(b->lit(), int(i));
        EXPECT_EQ(litWord(*a), words[i].word) << "word " << i;
        EXPECT_EQ(other->lit(), -1);
        EXPECT_EQ(other->label().get_text(), "Tap the apple.");
    }
    EXPECT_EQ(a->label().get_text(), text) << "the text itself is unchanged";

    engine->finish();
    ASSERT_TRUE(pumpUntil([&] { return !listen->speaking(); }));
    EXPECT_EQ(a->lit(), -1);
    EXPECT_EQ(litWord(*a), "");
    EXPECT_EQ(findByKey(*page, "read-along"), nullptr);

    // Read again: it starts from the first word, never flashing the last one where the
    // previous reading ended.
    std::vector<int> lit;
    // Only the second reading's emissions are collected. They must be 0 then 1, with no stale
    // index from the first reading in between.
    sigc::connection following = a->signalLit().connect([&](int word) { lit.push_back(word); });
    click(listen->button());
    ASSERT_TRUE(pumpUntil([&] { return listen->speaking(); }));
    engine->hear(1);
    following.disconnect();
    EXPECT_EQ(lit, (std::vector<int>{0, 1}));
    engine->finish();
    EXPECT_TRUE(pumpUntil([&] { return !listen->speaking(); }));
}

TEST_F(PlayWidgetsTest, ListenButtonSaysStopsAndHandsOverToAnotherText) {
    auto* first = Gtk::make_managed<ListenButton>("Look at the top row.", "directions");
    auto* second = Gtk::make_managed<ListenButton>("The answer is B.", "explanation", 48);
    show({first, second});
    // The key is listen- plus the name, and the name also serves as the tooltip and the accessible
    // name.
    Gtk::Widget& key = requireByKey(*page, "listen-directions");
    EXPECT_EQ(&key, static_cast<Gtk::Widget*>(&first->button()));
    EXPECT_EQ(first->button().get_tooltip_text(), "directions");
    EXPECT_STREQ(atk_object_get_name(first->button().get_accessible()->gobj()), "directions");
    EXPECT_EQ(atk_object_get_role(first->button().get_accessible()->gobj()), ATK_ROLE_PUSH_BUTTON);
    // With no size given the button is 72, while second asks for 48.
    EXPECT_EQ(first->size(), 72);
    EXPECT_EQ(second->size(), 48);
    EXPECT_EQ(first->button().get_allocated_height(), 72);
    EXPECT_EQ(first->button().get_allocated_width(), 108) << "1.5 × size wide";

    click(first->button());
    ASSERT_TRUE(pumpUntil([&] { return first->speaking(); }));
    EXPECT_FALSE(second->speaking());
    EXPECT_TRUE(first->button().get_style_context()->has_class("speaking"));

    // Another text takes over at once; the first is not restored.
    click(requireByKey(*page, "listen-explanation"));
    ASSERT_TRUE(pumpUntil([&] { return second->speaking(); }));
    EXPECT_FALSE(first->speaking());
    // Both texts reached the engine in order, and the second started without the first being
    // spoken again.
    EXPECT_EQ(engine->spoken,
              (std::vector<std::string>{"Look at the top row.", "The answer is B."}));

    // Pressed while its text is read, it stops the reading.
    const int stopsBefore = engine->stops;
    // Pressing the button whose text is being read stops the reading instead of starting it again.
    click(second->button());
    ASSERT_TRUE(pumpUntil([&] { return !second->speaking(); }));
    EXPECT_GT(engine->stops, stopsBefore);
    EXPECT_FALSE(state->voice()->saying());
    EXPECT_EQ(engine->spoken.size(), 2u) << "stopping says nothing new";
}

TEST_F(PlayWidgetsTest, ListenButtonMovesOnlyWhenMotionIsAllowed) {
    auto* moving = Gtk::make_managed<ListenButton>("Look at the top row.", "directions");
    show({moving});
    // It swells on arrival, then settles.
    bool swelled = false;
    // swelled latches once hello() passes 0.1, so the wait ends only after the button has swelled
    // and then come back to exactly 0.
    pumpUntil([&] { return (swelled = swelled || moving->hello() > 0.1) && moving->hello() == 0; },
              3000);
    EXPECT_TRUE(swelled);
    click(moving->button());
    std::set<double> talk;
    // Collects the distinct talk() values seen while speaking; more than five different values
    // shows the pose changing over time.
    pumpUntil(
        [&] {
            talk.insert(moving->talk());
            return talk.size() > 5;
        },
        3000);
    EXPECT_GT(talk.size(), 5u) << "it bobs while speaking";
    engine->finish();
    ASSERT_TRUE(pumpUntil([&] { return !moving->speaking(); }));
    EXPECT_TRUE(pumpUntil([&] { return moving->talk() == 0; }, 1000)) << "and eases back";

    // With reduced motion: no swell, no bob, though it still shows that it speaks.
    window.remove();
    // The old page is dropped before animations are switched off, and calm() must then report
    // reduced motion.
    pumpFor(20);
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    ASSERT_TRUE(calm());
    // A fresh button made after motion was turned off, so it never had a chance to swell.
    auto* still = Gtk::make_managed<ListenButton>("Look at the top row.", "directions");
    auto* page2 = Gtk::make_managed<Gtk::Box>();
    page2->pack_start(*still);
    auto* scope = Gtk::make_managed<AppScope>(shared);
    scope->pack_start(*Gtk::make_managed<Navigator>(*page2));
    window.add(*scope);
    window.show_all();
    click(still->button());
    ASSERT_TRUE(pumpUntil([&] { return still->speaking(); }));
    pumpFor(300);
    // After 300 ms of speaking, neither the swell nor the bob has moved off 0.
    EXPECT_EQ(still->hello(), 0);
    EXPECT_EQ(still->talk(), 0);
    // The pose is checked directly with nonzero inputs; these arguments must give the resting pose
    // of scale 1, no drop and no turn.
    const auto pose = ListenButton::poseFor(0.5, 0.125, true, true, 72);
    EXPECT_EQ(pose.scale, 1);
    EXPECT_EQ(pose.down, 0);
    EXPECT_EQ(pose.turn, 0);
    engine->finish();
}

TEST_F(PlayWidgetsTest, SaveButtonTogglesTheBookmarkAndItIsKept) {
    auto* save = Gtk::make_managed<SaveButton>("i1");
    show({save});
    // A long default keeps the first snack bar up long enough for its text to be read.
    navigator->snackBars().setDefaultMs(60000);
    Gtk::Widget* button = &requireByKey(*page, "save-question");
    EXPECT_EQ(button->get_tooltip_text(), "Save for later");
    EXPECT_STREQ(atk_object_get_name(button->get_accessible()->gobj()), "Save for later");

    click(*button);
    // The button is looked up again on each poll, and its tooltip is the sign that the bookmark
    // has changed.
    ASSERT_TRUE(pumpUntil([&] {
        Gtk::Widget* b = findByKey(*page, "save-question");
        return b && b->get_tooltip_text() == "Saved for later (tap to remove)";
    }));
    EXPECT_TRUE(state->isSaved("i1"));
    ASSERT_TRUE(pumpUntil([&] { return navigator->snackBars().current() != nullptr; }));
    EXPECT_EQ(textOf(requireByKey(*navigator, "snack-bar-text")),
              "Saved! Find it in \"Saved\" on your home screen.");

    // Kept: a new state over the same household finds it saved.
    pumpFor(100);
    {
        // A second state over the same household reads what was kept; the block ends that state
        // before the test goes on.
        auto again = home.open();
        runSync(again->loadHousehold());
        runSync(again->choose(testChild(kChildId)));
        EXPECT_TRUE(again->isSaved("i1"));
    }

    // Pressed again: removed, and the first message gives way at once.
    click(requireByKey(*page, "save-question"));
    ASSERT_TRUE(pumpUntil([&] {
        Gtk::Widget* b = findByKey(*page, "save-question");
        return b && b->get_tooltip_text() == "Save for later";
    }));
    EXPECT_FALSE(state->isSaved("i1"));
    // The removal message replaces the first one at once, well within 3 s, even though the first
    // was set to last a minute.
    ASSERT_TRUE(pumpUntil(
        [&] {
            Gtk::Widget* t = findByKey(*navigator, "snack-bar-text");
            return t && textOf(*t) == "Removed from Saved";
        },
        3000));
    pumpFor(100);
    auto again = home.open();
    runSync(again->loadHousehold());
    runSync(again->choose(testChild(kChildId)));
    EXPECT_FALSE(again->isSaved("i1"));
}

TEST_F(PlayWidgetsTest, SaveButtonWithNobodyChosenClaimsNothing) {
    // Choosing nobody leaves the save button no one to save for.
    runSync(state->choose(std::nullopt));
    auto* save = Gtk::make_managed<SaveButton>("i1");
    show({save});
    click(requireByKey(*page, "save-question"));
    pumpFor(300);
    EXPECT_FALSE(state->isSaved("i1"));
    EXPECT_EQ(navigator->snackBars().current(), nullptr) << "no \"Saved!\" for nothing saved";
}

namespace {

// The replay undoes the folds last first, so its captions name the bottom fold before the right
// one.
FoldSolution twoFolds() {
    FoldSolution s;
    s.folds = {Fold{Line{{0.5, 0}, {0, 1}}, 1, "the right half over onto the left half"},
               Fold{Line{{0, 0.5}, {1, 0}}, -1, "the bottom half up to meet the top"}};
    auto hole = [](double x, double y) { return Hole{{x, y}, HoleShape::circle, {}, 0.08}; };
    // Stages run from the open sheet to the folded one. There are four holes on the whole square,
    // two on the left half after the first fold and one on the top-left quarter after the second,
    // so each fold halves the holes.
    s.stages = {
        FoldStage{{hole(0.25, 0.25), hole(0.75, 0.25), hole(0.25, 0.75), hole(0.75, 0.75)},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        FoldStage{{hole(0.25, 0.25), hole(0.25, 0.75)}, {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}},
        FoldStage{{hole(0.25, 0.25)}, {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}},
    };
    return s;
}

} // namespace

TEST_F(PlayWidgetsTest, FoldReplayCaptionsEveryStepInOrderAndClosesWithEscape) {
    auto* anchor = Gtk::make_managed<Gtk::Label>("Question");
    show({anchor});
    bool closed = false;
    TaskScope scope;
    // Completes only after showFoldReplay's task finishes and then marks closed, so the test can
    // see when the dialog has been dismissed.
    auto watch = [](Task<void> shown, bool* done) -> Task<void> {
        co_await std::move(shown);
        *done = true;
    };
    scope.spawn(watch(showFoldReplay(*anchor, twoFolds(), "C"), &closed), "replay");
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*navigator, "fold-caption") != nullptr; }));
    EXPECT_EQ(textOf(requireByKey(*navigator, "fold-replay-dialog-title")), "Watch it unfold");
    auto& caption = dynamic_cast<Gtk::Label&>(requireByKey(*navigator, "fold-caption"));
    auto& replay = dynamic_cast<FoldReplay&>(requireByKey(*navigator, "fold-replay"));
    EXPECT_EQ(replay.totalMs(), 5100u);

    // The caption shown before any change is taken first, and every later change is appended, so
    // the list holds each caption once and in order.
    std::vector<std::string> captions = {caption.get_text()};
    auto seen = caption.property_label().signal_changed().connect(
        [&] { captions.push_back(caption.get_text()); });
    // value() reaches 1 at the end of the replay; the 10 s wait leaves room for the whole run.
    ASSERT_TRUE(pumpUntil([&] { return replay.value() >= 1; }, 10000));
    const std::vector<std::string> expected = {
        "The folded paper, with the holes punched through every layer.",
        "Unfold 1 of 2: fold the bottom half back. Each opening is copied like a mirror image "
        "across the fold.",
        "Unfold 2 of 2: fold the right half back. Each opening is copied like a mirror image "
        "across the fold.",
        "Opened up: this is answer C.",
    };
    EXPECT_EQ(captions, expected);
    EXPECT_FALSE(replay.running());

    // Watch again: from the folded picture once more.
    click(requireByKey(*navigator, "watch-again"));
    // Watch again resets the caption and restarts right away, before any pumping.
    EXPECT_EQ(caption.get_text(), expected[0]);
    EXPECT_TRUE(replay.running());
    seen.disconnect();

    // Escape sent to a control inside the dialog closes it, which ends the watched task.
    pressKey(requireByKey(*navigator, "watch-again"), GDK_KEY_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(navigator->modalCount(), 0u);
    // The replay widget is gone only after a further pump.
    pumpFor(400);
    EXPECT_EQ(findByKey(*navigator, "fold-replay"), nullptr);
}

TEST_F(PlayWidgetsTest, FoldReplayJumpsToTheEndUnderReducedMotion) {
    // With animations off, the replay shows its end straight away; TearDown switches animations
    // back on.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    auto* anchor = Gtk::make_managed<Gtk::Label>("Question");
    show({anchor});
    FoldSolution cut = twoFolds();
    // A cut solution changes the first caption from punched holes to a cut-out shape.
    cut.cut = true;
    TaskScope scope;
    scope.spawn(showFoldReplay(*anchor, cut, "A"), "replay");
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*navigator, "fold-caption") != nullptr; }));
    pumpFor(50);
    auto& replay = dynamic_cast<FoldReplay&>(requireByKey(*navigator, "fold-replay"));
    EXPECT_EQ(replay.value(), 1);
    EXPECT_FALSE(replay.running());
    EXPECT_EQ(textOf(requireByKey(*navigator, "fold-caption")), "Opened up: this is answer A.");
    // The replay's pictures can still be stepped through by hand.
    replay.seek(0);
    EXPECT_EQ(textOf(requireByKey(*navigator, "fold-caption")),
              "The folded paper, with the shape cut out.");
    click(requireByKey(*navigator, "fold-replay-close"));
    ASSERT_TRUE(pumpUntil([&] { return navigator->modalCount() == 0; }));
}

int main(int argc, char** argv) {
    // GTK is set up before gtest reads the arguments, because every test here needs a display;
    // Gtk::Main may first remove its own options from argv.
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
