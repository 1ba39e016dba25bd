// The grown-ups' gate: its questions and secure draws, checking answers, and the dialog driven
// as a grown-up (or a child) would, with its tries, error lines, Cancel and Escape.

#include "src/parent/parental_gate.h"
#include "src/ui/control_key.h"
#include "src/ui/navigator.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <deque>
#include <map>
#include <regex>
#include <set>

using namespace qv;
using namespace qv::testing;

namespace {

// Draws given in advance, for questions known before they are asked.
GateState::Draw scripted(std::deque<std::uint32_t> draws) {
    // The lambda keeps its own copy of the queue and is mutable, so each call takes the next
    // scripted draw. Once the queue is empty it returns 0, which still lies in any range of at
    // least one value.
    return [draws = std::move(draws)](std::uint32_t n) mutable {
        std::uint32_t d = draws.empty() ? 0 : draws.front();
        if (!draws.empty())
            draws.pop_front();
        // A scripted draw outside the range asked for fails the test here, instead of quietly
        // building a question the real draw could never give.
        EXPECT_LT(d, n);
        return d;
    };
}

// The draw returns the top of each range it is asked for, n - 1, so the question is the largest
// one: 3 of 4 gives a = 9 and 6 of 7 gives b = 12. This shows that a is drawn first from 4 values
// over 6..9, and b next from 7 values over 6..12.
TEST(GateQuestion, DrawsAThenBFromTheirRanges) {
    std::vector<std::uint32_t> asked;
    const GateQuestion q = GateQuestion::random([&](std::uint32_t n) {
        asked.push_back(n);
        return n - 1;
    });
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{4, 7}));
    EXPECT_EQ(q.a, 9);
    EXPECT_EQ(q.b, 12);
    EXPECT_EQ(q.text(), "What is 9 \u00d7 12?");
}

// Each question hits a given pair with a chance of 1 in 28. Over 4000 questions, missing even one
// pair is so unlikely that a miss means the draw never reaches some values.
TEST(GateQuestion, SecureQuestionsCoverEveryPairAndStayBetween36And108) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 4000; ++i) {
        const GateQuestion q = GateQuestion::random(secureDraw);
        ASSERT_GE(q.a, 6);
        ASSERT_LE(q.a, 9);
        ASSERT_GE(q.b, 6);
        ASSERT_LE(q.b, 12);
        ASSERT_GE(q.answer(), 36);
        ASSERT_LE(q.answer(), 108);
        seen.insert({q.a, q.b});
    }
    // 4 values of a times 7 values of b gives the 28 pairs counted here.
    EXPECT_EQ(seen.size(), 28u) << "every one of the 4 × 7 questions comes up";
}

TEST(GateQuestion, SecureDrawIsUniform) {
    // 3 does not divide 2^32: a plain remainder would favour 0 (by far too little to see here,
    // but a draw stuck on few values or out of range would show).
    for (std::uint32_t n : {2u, 3u, 7u}) {
        // Each count is compared with the even share: for n = 7 that is 7000 / 7 = 1000 draws per
        // value, with n - 1 degrees of freedom.
        std::map<std::uint32_t, int> counts;
        const int draws = 7000;
        for (int i = 0; i < draws; ++i) {
            const std::uint32_t d = secureDraw(n);
            ASSERT_LT(d, n);
            ++counts[d];
        }
        // Every value in 0..n-1 must come up at least once, or the chi-squared sum below would
        // skip the missing ones.
        ASSERT_EQ(counts.size(), n);
        const double expected = double(draws) / n;
        double chi2 = 0;
        for (auto [value, count] : counts)
            chi2 += (count - expected) * (count - expected) / expected;
        // The 99.99th percentile of chi-squared with up to 6 degrees of freedom is about 27.9.
        EXPECT_LT(chi2, 28.0) << "n = " << n;
    }
    // Ranges of one value and of none both give 0, rather than failing.
    EXPECT_EQ(secureDraw(1), 0u);
    EXPECT_EQ(secureDraw(0), 0u);
}

TEST(GateState, ChecksAnswersAndCountsTries) {
    // One run of answers against a fresh gate: the verdict for each answer, and the error line
    // expected after it. A shorter errors list leaves the later lines unchecked.
    struct Case {
        std::vector<std::string> answers;
        std::vector<GateState::Verdict> verdicts;
        std::vector<std::string> errors;
    };
    using V = GateState::Verdict;
    // The questions: 6 × 6 = 36, then 7 × 7 = 49, then 8 × 8 = 64.
    const std::vector<Case> cases = {
        {{"36"}, {V::right}, {""}},
        {{" 36 "}, {V::right}, {""}},
        {{"35", "49"},
         {V::tryAgain, V::right},
         {"That isn't right. 2 tries left.", "That isn't right. 2 tries left."}},
        {{"", "x", "64"},
         {V::tryAgain, V::tryAgain, V::right},
         {"That isn't right. 2 tries left.", "That isn't right. 1 try left.",
          "That isn't right. 1 try left."}},
        {{"1", "2", "3"},
         {V::tryAgain, V::tryAgain, V::out},
         {"That isn't right. 2 tries left.", "That isn't right. 1 try left.", ""}},
        {{"36.0", "4 9", "99999999999999999999999"}, {V::tryAgain, V::tryAgain, V::out}, {}},
    };
    // The error line is not checked after an out verdict. The last case lists no errors at all, so
    // only its verdicts count: a decimal, a spaced number and one too big for an int are each just
    // a miss.
    for (const Case& c : cases) {
        // Each case gets a new gate with the same script, so its answers meet 6 × 6, 7 × 7 and 8 ×
        // 8 in turn. A right answer leaves the last error line as it was, as the second case
        // expects.
        GateState gate(scripted({0, 0, 1, 1, 2, 2}));
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            SCOPED_TRACE("answer " + std::to_string(i) + " \"" + c.answers[i] + "\"");
            EXPECT_EQ(gate.check(c.answers[i]), c.verdicts[i]);
            if (i < c.errors.size() && c.verdicts[i] != V::out) {
                EXPECT_EQ(gate.error(), c.errors[i]);
            }
        }
    }
    // The draws 3 and 6 make the second question 9 × 12, so its text proves a fresh question was
    // drawn after the miss. The tries drop from three to two.
    GateState gate(scripted({0, 0, 3, 6}));
    EXPECT_EQ(gate.check("1"), V::tryAgain);
    EXPECT_EQ(gate.question().text(), "What is 9 \u00d7 12?") << "a new question after a miss";
    EXPECT_EQ(gate.triesLeft(), 2);
}

// A navigator whose only page holds the control the gate is opened from.
class GateDialogTest : public ::testing::Test {
protected:
    // The opener carries a key so that tests can find it and check that focus comes back to it
    // after the gate closes.
    void SetUp() override {
        page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        opener = Gtk::make_managed<Gtk::Button>("Grown-ups");
        setControlKey(*opener, "opener");
        page->pack_start(*opener, Gtk::PACK_SHRINK);
        navigator = Gtk::make_managed<Navigator>(*page);
        window.set_default_size(800, 600);
        window.add(*navigator);
        window.show_all();
        // Lets the window map and settle before a test opens the gate.
        pumpFor(50);
    }
    void TearDown() override {
        // The scope goes first, while the navigator that the spawned gate tasks point into still
        // exists.
        scope.reset();
        window.remove();
    }

    // Resets done so that one fixture can open the gate several times.
    void open() {
        done = false;
        // The gate task and the output pointers are passed as parameters of the coroutine lambda,
        // not captures. Parameters are copied into the coroutine frame, while captures would die
        // with the temporary lambda before the task resumes.
        scope->spawn(
            [](Task<bool> gate, std::optional<bool>* out, bool* fin) -> Task<void> {
                *out = co_await gate;
                *fin = true;
            }(showParentalGate(*opener), &result, &done),
            "gate");
        // The dialog counts as open only once its answer field exists and holds the focus.
        ASSERT_TRUE(pumpUntil([&] { return answer() && answer()->has_focus(); }));
    }
    Gtk::Widget* answer() { return findByKey(*navigator, "gate-answer"); }
    std::string error() { return textOf(requireByKey(*navigator, "gate-error")); }
    bool errorShown() { return requireByKey(*navigator, "gate-error").is_visible(); }
    // The question's answer, worked out from its label as a reader of the screen would.
    int rightAnswer() {
        const std::string text = textOf(requireByKey(*navigator, "gate-question"));
        const std::regex question("What is (\\d+) \u00d7 (\\d+)\\?");
        std::smatch m;
        EXPECT_TRUE(std::regex_match(text, m, question)) << text;
        // When the label does not match, 0 is returned and the EXPECT above reports it, instead of
        // std::stoi throwing on an empty match.
        return m.empty() ? 0 : std::stoi(m[1]) * std::stoi(m[2]);
    }
    void answerWith(const std::string& text, bool enter) {
        typeText(*answer(), text);
        if (enter)
            pressKey(*answer(), GDK_KEY_Return);
        else
            click(requireByKey(*navigator, "gate-ok"));
        // Gives the dialog time to check the answer and update its error line or close.
        pumpFor(20);
    }
    // Passes only when the gate has finished with the expected result and the dialog has also left
    // the navigator.
    bool closedWith(bool expected) {
        return pumpUntil([&] { return done; }) && result == expected &&
               pumpUntil([&] { return navigator->modalCount() == 0; });
    }

    Gtk::Window window;
    Gtk::Box* page = nullptr;
    Gtk::Button* opener = nullptr;
    Navigator* navigator = nullptr;
    std::unique_ptr<TaskScope> scope = std::make_unique<TaskScope>();
    // Empty until the gate's task hands back its answer.
    std::optional<bool> result;
    bool done = false;
};

TEST_F(GateDialogTest, ShowsItsQuestionAndPassesTheRightAnswer) {
    // Both ways of answering run on the same fixture, so the first dialog must close fully for the
    // second opening to work.
    for (bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "Continue");
        open();
        EXPECT_EQ(textOf(requireByKey(*navigator, "gate-title")), "Grown-ups only");
        EXPECT_FALSE(errorShown());
        answerWith(std::to_string(rightAnswer()), enter);
        EXPECT_TRUE(closedWith(true));
    }
}

TEST_F(GateDialogTest, ThreeWrongAnswersCloseItWithFalse) {
    open();
    // One more than the right answer is always wrong. After a miss the question changes, so
    // rightAnswer() is read again before the next wrong answer.
    answerWith(std::to_string(rightAnswer() + 1), true);
    EXPECT_FALSE(done);
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(error(), "That isn't right. 2 tries left.");
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(answer())->get_text(), "") << "the field is cleared";
    EXPECT_TRUE(answer()->has_focus()) << "ready for the next answer";

    answerWith("", false); // an empty answer uses a try too
    EXPECT_EQ(error(), "That isn't right. 1 try left.");
    answerWith(std::to_string(rightAnswer() + 1), false);
    EXPECT_TRUE(closedWith(false));
}

TEST_F(GateDialogTest, TheRightAnswerOnTheLastTryStillPasses) {
    // Two misses leave one try. The right answer to the third question must still pass.
    open();
    answerWith("1", true);
    answerWith("2", true);
    EXPECT_EQ(error(), "That isn't right. 1 try left.");
    answerWith(std::to_string(rightAnswer()), true);
    EXPECT_TRUE(closedWith(true));
}

TEST_F(GateDialogTest, OnlyDigitsCanBeTyped) {
    open();
    const int right = rightAnswer();
    auto* entry = dynamic_cast<Gtk::Entry*>(answer());
    // Only the 4 and the 2 survive. Spaces, letters and the minus sign are dropped as they are
    // typed.
    typeText(*entry, " 4a-2 ");
    EXPECT_EQ(entry->get_text(), "42");
    // A pasted text keeps its digits, in place.
    entry->set_text("");
    int position = 0;
    // Inserting, for example, " 72x" at position 0 leaves "72", and position moves on by the two
    // digits kept, not by the four characters given.
    entry->insert_text(" " + std::to_string(right) + "x", -1, position);
    EXPECT_EQ(entry->get_text(), std::to_string(right));
    EXPECT_EQ(position, int(std::to_string(right).size()));
    click(requireByKey(*navigator, "gate-ok"));
    EXPECT_TRUE(closedWith(true));
}

TEST_F(GateDialogTest, CancelAndEscapeGiveFalse) {
    open();
    click(requireByKey(*navigator, "gate-cancel"));
    EXPECT_TRUE(closedWith(false));
    open();
    // Escape is sent to the answer field, where the focus is, as a keyboard user would press it.
    pressKey(*answer(), GDK_KEY_Escape);
    EXPECT_TRUE(closedWith(false));
    EXPECT_TRUE(opener->has_focus()) << "the focus goes back to where it was";
}

TEST_F(GateDialogTest, EachOpeningStartsAfreshWithThreeTries) {
    open();
    answerWith("1", true);
    answerWith("2", true);
    answerWith("3", true);
    ASSERT_TRUE(closedWith(false));
    // A second opening after three misses must show no error and take three new tries, so the
    // count does not carry over.
    open();
    EXPECT_FALSE(errorShown());
    answerWith("1", true);
    EXPECT_EQ(error(), "That isn't right. 2 tries left.");
}

TEST_F(GateDialogTest, PushBehindGateOpensThePageOnlyAfterAYes) {
    for (bool pass : {false, true}) {
        bool pushed = false;
        done = false;
        // The guarded page's factory is handed to pushBehindGate. pushed takes the gate's result
        // and done is set once the task ends.
        scope->spawn(
            [](Task<bool> gate, bool* out, bool* fin) -> Task<void> {
                *out = co_await gate;
                *fin = true;
            }(pushBehindGate(*opener,
                                                      [] {
                                                          auto* p = Gtk::make_managed<Gtk::Label>(
                                                              "Grown-ups' page");
                                                          setControlKey(*p, "guarded");
                                                          return p;
                                                      }),
                                                      &pushed, &done),
            "gate");
        ASSERT_TRUE(pumpUntil([&] { return answer() && answer()->has_focus(); }));
        if (pass)
            answerWith(std::to_string(rightAnswer()), true);
        else
            click(requireByKey(*navigator, "gate-cancel"));
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_EQ(pushed, pass);
        // The guarded page sits on top of the first page only after a pass.
        EXPECT_EQ(navigator->depth(), pass ? 2u : 1u);
    }
}

TEST_F(GateDialogTest, NothingOpensWhenTheCallerHasGone) {
    bool pushed = true;
    done = false;
    scope->spawn(
        [](Task<bool> gate, bool* out, bool* fin) -> Task<void> {
            *out = co_await gate;
            *fin = true;
        }(pushBehindGate(*opener, [] { return Gtk::make_managed<Gtk::Label>("x"); }), &pushed,
                                                  &done),
        "gate");
    ASSERT_TRUE(pumpUntil([&] { return answer() && answer()->has_focus(); }));
    const int right = rightAnswer();
    // The page the gate guards is replaced while the dialog is open.
    auto* other = Gtk::make_managed<Gtk::Box>();
    // Replacing the navigator's page removes the page the opener was on while the dialog is still
    // up.
    navigator->replace(*other);
    pumpFor(400);
    // The dialog may or may not survive the replace. Either way, even a right answer must not push
    // the guarded page.
    if (answer()) {
        typeText(*answer(), std::to_string(right));
        pressKey(*answer(), GDK_KEY_Return);
    }
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_FALSE(pushed);
    EXPECT_EQ(navigator->depth(), 1u);
}

} // namespace

int main(int argc, char** argv) {
    // GTK is set up before any test builds widgets, and kit lives for the whole run.
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
