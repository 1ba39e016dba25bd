// The done page on a display: which buttons show and what they do, the stars or the readers'
// score, the folded round report, Tab through every control, and the coins coming in (at once
// when calm).

#include "src/play/done_page.h"
#include "src/ui/calm.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>

using namespace qv;
using namespace qv::testing;
using namespace std::chrono_literals;

namespace {

// Builds one logged answer whose item's right answer is always "B", so a chosen "B" is reported as
// right and any other letter as wrong; the id only carries the difficulty, so two answers of equal
// difficulty share an id.
RoundAnswer answer(int difficulty, std::string chosen, std::chrono::milliseconds took) {
    RoundAnswer a;
    a.item.id = "q" + std::to_string(difficulty);
    a.item.difficulty = difficulty;
    a.item.answer = "B";
    a.chosen = std::move(chosen);
    a.took = took;
    return a;
}

// Every text shown by the labels at or below root, in tree order (closed expanders included).
void collectTexts(Gtk::Widget& root, std::vector<std::string>& out) {
    // Walks depth-first, a widget before its children, so texts come out in tree order; an
    // expander's heading widget is also visited through get_label_widget, besides the container
    // walk.
    if (auto* label = dynamic_cast<Gtk::Label*>(&root))
        out.push_back(label->get_text());
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            collectTexts(*child, out);
    if (auto* expander = dynamic_cast<Gtk::Expander*>(&root))
        if (Gtk::Widget* label = expander->get_label_widget())
            collectTexts(*label, out);
}

// Matches a label's whole text, not part of it: "88%" passes only if some label reads exactly
// that.
bool shows(Gtk::Widget& root, const std::string& text) {
    std::vector<std::string> texts;
    collectTexts(root, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Style classes are what tell a filled button from a tonal one in these tests.
bool hasClass(Gtk::Widget& w, const char* name) {
    return w.get_style_context()->has_class(name);
}

// SetUp switches GTK animations off, which the page reads as calm (the last test checks that
// calm() turns false once they are back on), so pages show their final state at once; TearDown
// destroys the window before putting the default back.
class DonePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    }
    void TearDown() override {
        window_.reset();
        Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
    }

    // Each call replaces window_, destroying the previous window and the page it owns, so a
    // DonePage& from an earlier call must not be used after the next one. Every action only
    // appends its name to pressed; leaving nextRound empty asks for a round with no next one.
    DonePage& show(int right, int total, bool reader, int mistakes, bool nextRound) {
        DoneActions actions;
        if (nextRound)
            actions.nextRound = [this] { pressed.push_back("next"); };
        actions.reviewMistakes = [this] { pressed.push_back("review"); };
        actions.back = [this] { pressed.push_back("back"); };
        // One fixed log for every page: difficulty 2 right in 12 s, difficulty 3 wrong (C against
        // B) in 3 min, difficulty 5 right in 40 s; the report test relies on these figures.
        std::vector<RoundAnswer> log = {answer(2, "B", 12s), answer(3, "C", 3min),
                                        answer(5, "B", 40s)};
        window_ = std::make_unique<Gtk::Window>();
        window_->set_default_size(800, 600);
        auto* page = Gtk::make_managed<DonePage>(right, total, reader, log, mistakes, actions);
        window_->add(*page);
        window_->show_all();
        // Waits for the page to be mapped, then pumps a little more so sizes and focus are settled
        // before any test measures or clicks.
        pumpUntil([&] { return page->get_mapped(); });
        pumpFor(50);
        return *page;
    }

    std::vector<std::string> pressed;
    std::unique_ptr<Gtk::Window> window_;
};

TEST_F(DonePageTest, ButtonsFollowTheRoundAndRunTheirActions) {
    struct Case {
        bool nextRound;
        int mistakes;
        bool review;
        bool backFilled;
    };
    // The back button is filled only when it is the sole button; beside a next-round or review
    // button it is not.
    const Case cases[] = {
        {true, 3, true, false},
        {true, 0, false, false},
        {false, 2, true, false},
        {false, 0, false, true}, // alone: filled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("next " + std::to_string(c.nextRound) + ", mistakes " +
                     std::to_string(c.mistakes));
        pressed.clear();
        DonePage& page = show(4, 6, false, c.mistakes, c.nextRound);
        Gtk::Widget* next = findByKey(page, "next-round");
        EXPECT_EQ(next != nullptr, c.nextRound);
        Gtk::Widget* review = findByKey(page, "review-mistakes");
        // ASSERT rather than EXPECT, because the review pointer is dereferenced below.
        ASSERT_EQ(review != nullptr, c.review);
        Gtk::Widget& back = requireByKey(page, "back-to-sections");
        EXPECT_EQ(hasClass(back, "filled"), c.backFilled);
        EXPECT_TRUE(shows(back, "Back to sections"));
        // Buttons are clicked next, review, back, so the recorded names must come out in that
        // order, with absent buttons' names left out.
        if (next) {
            EXPECT_TRUE(hasClass(*next, "filled"));
            EXPECT_TRUE(shows(*next, "Next round"));
            click(*next);
        }
        if (review) {
            EXPECT_TRUE(hasClass(*review, "tonal"));
            EXPECT_TRUE(shows(*review, "Review my mistakes (" + std::to_string(c.mistakes) + ")"));
            click(*review);
        }
        click(back);
        std::vector<std::string> want;
        if (c.nextRound)
            want.push_back("next");
        if (c.review)
            want.push_back("review");
        want.push_back("back");
        EXPECT_EQ(pressed, want);
    }
}

TEST_F(DonePageTest, StarsForPacksNotForReadersScoreForReaders) {
    DonePage& stars = show(5, 8, false, 3, true);
    // 5 right of 8 gives five won and three empty coins; the keys are matched as prefixes here.
    EXPECT_EQ(findAllByKey(stars, "star-won-").size(), 5u);
    EXPECT_EQ(findAllByKey(stars, "star-empty-").size(), 3u);
    EXPECT_TRUE(findByKey(stars, "star-won-4"));
    // Coins are numbered by question: the empty ones follow the won ones.
    EXPECT_TRUE(findByKey(stars, "star-empty-5"));
    EXPECT_TRUE(findByKey(stars, "star-empty-7"));
    EXPECT_FALSE(findByKey(stars, "star-won-5"));
    EXPECT_FALSE(findByKey(stars, "star-empty-0"));
    // A non-reader's page shows both the spoken line and the remark, but no score line.
    EXPECT_TRUE(shows(stars, "Great work! Look at all your stars."));
    EXPECT_TRUE(shows(stars, "Nice work. Practice makes progress."));
    EXPECT_FALSE(shows(stars, "5 of 8 correct"));

    // 1 of 6 is a low score (1 × 2 < 6), so both lines switch to the encouraging texts.
    DonePage& low = show(1, 6, false, 5, true);
    EXPECT_TRUE(shows(low, "Good try! Let's do some more."));
    EXPECT_TRUE(shows(low, "Keep going. Practice makes progress."));

    // Readers get a score line instead of coins: 7 of 8 is 87.5 %, shown as 88%.
    DonePage& reader = show(7, 8, true, 1, true);
    EXPECT_TRUE(findAllByKey(reader, "star-").empty());
    EXPECT_TRUE(shows(reader, "7 of 8 correct"));
    EXPECT_TRUE(shows(reader, "88%"));
    EXPECT_FALSE(shows(reader, "Great work! Look at all your stars."));

    DonePage& all = show(8, 8, true, 0, true);
    EXPECT_TRUE(shows(all, "Every one right. Great thinking!"));
}

TEST_F(DonePageTest, RoundReportOpensOntoTheRoundsFigures) {
    // With the shared log, 2 of 3 right reads as 67%.
    DonePage& page = show(2, 3, false, 1, true);
    auto* tile = dynamic_cast<Gtk::Expander*>(&requireByKey(page, "round-report"));
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->get_expanded());
    EXPECT_TRUE(shows(*tile, "Round report (for grown-ups)"));
    Gtk::Widget* body = tile->get_child();
    ASSERT_TRUE(body);
    // Measured before opening, to compare against the open height.
    const int closedHeight = tile->get_allocated_height();

    // Enter on the focused tile opens it, as Space would.
    pressKey(*tile, GDK_KEY_Return);
    pumpFor(50);
    EXPECT_TRUE(tile->get_expanded());
    EXPECT_TRUE(body->get_mapped());
    // Closed, only the tile's heading took room; open, the figures below it do.
    EXPECT_GT(tile->get_allocated_height(), closedHeight + 200);
    // Medium is difficulty 3 and Harder is 5; each detail shows the answer's real time, 3 min
    // rather than the capped 2. The total, 172 s, is shown in whole minutes, so the 52 s left over
    // are dropped.
    for (const char* text :
         {"THIS ROUND", "67%", "accuracy", "By difficulty", "Difficulty", "Question 1: right (B)",
          "Question 2: chose C, answer B", "Medium · 3 min", "Harder · 40s", "Total"})
        EXPECT_TRUE(shows(*body, text)) << text;
    // 12 s + 120 s (capped) + 40 s.
    EXPECT_TRUE(shows(*body, "2 min in all"));
}

TEST_F(DonePageTest, TabGoesThroughEveryControlInReadingOrder) {
    // Focus starts on the next-round button, and three Tabs should visit the other three controls;
    // the order is compared by widget name, which here matches each control's key.
    DonePage& page = show(3, 6, false, 2, true);
    Gtk::Widget& next = requireByKey(page, "next-round");
    next.grab_focus();
    ASSERT_TRUE(next.has_focus());
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        pressKey(*window_->get_focus(), GDK_KEY_Tab);
        pumpFor(20);
        Gtk::Widget* focus = window_->get_focus();
        ASSERT_TRUE(focus);
        order.push_back(focus->get_name());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"review-mistakes", "back-to-sections", "round-report"}));
}

TEST_F(DonePageTest, CoinsComeInOneAfterAnotherOrAtOnceWhenCalm) {
    // Calm: every coin is there on the first frame.
    DonePage& calmPage = show(4, 6, false, 0, true);
    // SetUp left animations off, so this first page counts as calm.
    for (Gtk::Widget* coin : findAllByKey(calmPage, "star-"))
        EXPECT_EQ(coin->get_opacity(), 1.0);

    // Turning animations on must make calm() false, or the second page would also skip its
    // entrance.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
    ASSERT_FALSE(calm());
    DonePage& page = show(4, 6, false, 0, true);
    std::vector<Gtk::Widget*> coins = findAllByKey(page, "star-");
    // 4 right of 6: four won and two empty coins, six in all.
    ASSERT_EQ(coins.size(), 6u);
    // Early on, the last coin is still on its way while the first is in.
    EXPECT_LT(coins.back()->get_opacity(), 1.0);
    // Gives the last coin up to 5 s to arrive; a timeout fails the check.
    EXPECT_TRUE(pumpUntil([&] { return coins.back()->get_opacity() == 1.0; }, 5000));
    for (Gtk::Widget* coin : coins)
        EXPECT_EQ(coin->get_opacity(), 1.0);
}

} // namespace

int main(int argc, char** argv) {
    // The GTK kit must exist before any widget is built, so it is created ahead of the test
    // runner.
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
