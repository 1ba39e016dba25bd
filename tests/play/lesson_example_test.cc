// The worked example of a lesson and what each lesson page shows and says, without a display.

#include "content_model/lessons.h"
#include "src/play/lesson_example.h"
#include "src/play/lesson_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

Item item(std::string id, int difficulty, std::string subtest = "paper_folding") {
    Item i;
    i.id = std::move(id);
    i.difficulty = difficulty;
    i.subtest = std::move(subtest);
    i.answer = "a";
    return i;
}

// A pack with one section of the items in the given (file) order, and a second section.
ContentPack packOf(const std::vector<Item>& items) {
    ContentPack pack;
    PackSection section{"paper_folding", "Paper Folding", "nonverbal", "", "", {}};
    for (const Item& i : items) {
        pack.items.put(i);
        section.items.push_back(i.id);
    }
    pack.sections.push_back(section);
    PackSection other{"number_series", "Number Series", "quantitative", "", "", {}};
    for (int n = 0; n < 9; ++n) {
        pack.items.put(item("z" + std::to_string(n), 1, "number_series"));
        other.items.push_back("z" + std::to_string(n));
    }
    pack.sections.push_back(other);
    return pack;
}

// n items with distinct difficulties 1..n, stored hardest first so sorting matters.
std::vector<Item> ladder(int n) {
    std::vector<Item> items;
    for (int d = n; d >= 1; --d)
        items.push_back(item("q" + std::to_string(d), d));
    return items;
}

TEST(LessonExample, PositionSkipsTheEasiestHardestAndThreeBetween) {
    struct Case {
        std::size_t n;
        std::optional<std::size_t> position;
    };
    // n = 6: 0, 1.25→1, 2.5→3, 3.75→4, 5 excluded. n = 9: 0, 2, 4, 6, 8. n = 7: 0, 1.5→2, 3,
    // 4.5→5, 6 (halves away from zero;
    // rounding them down would pick 2). n = 10: 0, 2.25→2, 4.5→5, 6.75→7, 9.
    const Case cases[] = {
        {0, std::nullopt}, {5, std::nullopt}, {6, 2}, {7, 1}, {9, 1}, {10, 1}, {12, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(lessonExamplePosition(c.n), c.position) << "n = " << c.n;
}

TEST(LessonExample, PicksFromTheSectionSortedByDifficulty) {
    struct Case {
        int n;
        std::optional<std::string> example;
    };
    // The ladder's position p holds difficulty p + 1.
    const Case cases[] = {{6, "q3"}, {9, "q2"}, {5, std::nullopt}};
    for (const Case& c : cases) {
        ContentPack pack = packOf(ladder(c.n));
        std::optional<Item> example = lessonExample(pack, "paper_folding");
        ASSERT_EQ(example.has_value(), c.example.has_value()) << "n = " << c.n;
        if (example) {
            EXPECT_EQ(example->id, *c.example) << "n = " << c.n;
        }
    }
    EXPECT_FALSE(lessonExample(packOf(ladder(9)), "pattern_matrix")) << "no such section";
    EXPECT_EQ(lessonExample(packOf(ladder(6)), "number_series")->id, "z1")
        << "each section from its own items";
}

TEST(LessonExample, EqualDifficultiesGoByIdInCodeUnitOrder) {
    // Sorted: B1 < a1 < a10 < a2 (code units: 'B' before 'a', '1' before '2'), then the harder
    // h1, h2. Positions excluded for n = 6: 0, 1, 3, 4, 5, so the example is the third: a10.
    std::vector<Item> items = {item("h2", 4), item("a2", 2),  item("a1", 2),
                               item("h1", 4), item("a10", 2), item("B1", 2)};
    std::vector<Item> sorted = sortedForExample(items);
    std::vector<std::string> ids;
    for (const Item& i : sorted)
        ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"B1", "a1", "a10", "a2", "h1", "h2"}));
    EXPECT_EQ(lessonExample(packOf(items), "paper_folding")->id, "a10");
}

TEST(LessonPages, StepsThenTheExampleWhenThereIsOne) {
    LessonPlan plain{*lessonFor("paper_folding"), std::nullopt};
    EXPECT_EQ(plain.lastPage(), 2);
    EXPECT_FALSE(plain.isExample(2));
    EXPECT_FALSE(plain.isExample(3));
    EXPECT_EQ(plain.speech(0), "Watch how the paper is folded.");
    EXPECT_EQ(plain.speech(2), "Unfold it in your mind. Each hole makes a matching hole on the "
                               "other side of the fold.");
    EXPECT_EQ(plain.speech(3), "");

    Item example = item("q3", 3);
    LessonPlan withExample{*lessonFor("spatial_visualization"), example};
    EXPECT_EQ(withExample.lastPage(), 3);
    EXPECT_TRUE(withExample.isExample(3));
    EXPECT_EQ(withExample.speech(3), "") << "an example without an explanation says nothing";
    withExample.example->explanation.text = "Two layers, so two holes.";
    EXPECT_EQ(withExample.speech(3), "Two layers, so two holes.");
    EXPECT_EQ(withExample.speech(1), "Every hole goes through all the folded layers.");
}

TEST(LessonPages, Texts) {
    EXPECT_EQ(lessonTitle("Paper Folding"), "Learn: Paper Folding");
    EXPECT_EQ(stepHeading(0), "Step 1 of 3");
    EXPECT_EQ(stepHeading(2), "Step 3 of 3");
    EXPECT_EQ(stepListenLabel(1), "Listen to step 2");
    EXPECT_EQ(stepKey(1), "step-1");
    EXPECT_EQ(exampleKey(item("pf-07", 2)), "example-pf-07");
}

} // namespace
} // namespace qv
