// Practice tests: the kinds and their texts, which kinds a pack offers, questions per section,
// the order items are drawn in, photo-ready items, and section time limits.

#include "src/content/content_pack.h"
#include "src/content/item_pictures.h"
#include "src/data/test_assembly.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace qv;
using namespace qv::testing;

namespace {

// Builds a test item whose correct answer is always "a". Each picture given becomes a choice with
// no text, lettered a, b, c in order. With no pictures, the item gets two text choices, a/"A" and
// b/"B". For example, {"obj/apple.svg", "obj/pear.svg"} yields choice a showing the apple and
// choice b showing the pear.
Item item(const std::string& id, const std::string& subtest,
          std::vector<std::string> choicePictures = {}) {
    Item it;
    it.id = id;
    it.subtest = subtest;
    int n = 0;
    for (auto& picture : choicePictures)
        it.choices.push_back(Choice{std::string(1, char('a' + n++)), std::nullopt, picture, {}});
    if (it.choices.empty())
        it.choices = {Choice{"a", "A", std::nullopt, {}}, Choice{"b", "B", std::nullopt, {}}};
    it.answer = "a";
    return it;
}

// Builds one section per (key, battery) pair, in the order given, with the key also used as the
// section's name. Each section gets itemsEach items with ids "key-1" to "key-N" and subtest equal
// to the key. Every item goes into pack.items and its id into the section's list, so every listed
// id can be found.
ContentPack packOf(const std::vector<std::pair<std::string, std::string>>& keyAndBattery,
                   int itemsEach = 3) {
    ContentPack pack;
    pack.slug = "cogat-l2";
    for (const auto& [key, battery] : keyAndBattery) {
        PackSection s;
        s.key = key;
        s.name = key;
        s.battery = battery;
        for (int i = 1; i <= itemsEach; ++i) {
            Item it = item(key + "-" + std::to_string(i), key);
            s.items.push_back(it.id);
            pack.items.put(it);
        }
        pack.sections.push_back(s);
    }
    return pack;
}

// Keeps the item order, so tests can check the order that assembly drew.
std::vector<std::string> idsOf(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const Item& i : items)
        out.push_back(i.id);
    return out;
}

} // namespace

// Each row gives what one kind must report: its name, title, blurb and battery (mini has no
// battery). The rows must follow the order of kTestKinds, because the loop pairs row i with
// kTestKinds[i].
TEST(TestKind, CarriesItsTextsNameAndBattery) {
    struct Case {
        TestKind kind;
        const char* name;
        const char* title;
        const char* blurb;
        std::optional<std::string> battery;
    };
    const Case cases[] = {
        {TestKind::mini, "mini", "Mini test", "A few questions from every section", std::nullopt},
        {TestKind::verbal, "verbal", "Verbal test", "The verbal sections, like the real test",
         "verbal"},
        {TestKind::quantitative, "quantitative", "Quantitative test",
         "The quantitative sections, like the real test", "quantitative"},
        {TestKind::nonverbal, "nonverbal", "Non-verbal test",
         "The non-verbal sections, like the real test", "nonverbal"},
    };
    // Stops the test before the loop reads past the table if kTestKinds gains a kind that has no
    // row here.
    ASSERT_EQ(std::size(cases), kTestKinds.size());
    for (std::size_t i = 0; i < kTestKinds.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(kTestKinds[i], c.kind) << "kinds in their order";
        EXPECT_STREQ(nameOf(c.kind), c.name);
        EXPECT_EQ(title(c.kind), c.title);
        EXPECT_EQ(blurb(c.kind), c.blurb);
        EXPECT_EQ(battery(c.kind), c.battery);
        EXPECT_EQ(toString(c.kind), std::string("TestKind.") + c.name);
        EXPECT_EQ(testKindOrMini(c.name), c.kind);
        EXPECT_EQ(testKindByName(Json(c.name)), c.kind);
        std::ostringstream printed;
        printed << c.kind;
        EXPECT_EQ(printed.str(), toString(c.kind));
    }
    // These names miss in different ways: empty, wrong case, unknown, or the printed "TestKind."
    // form. testKindOrMini must fall back to mini for each of them, while testKindByName must
    // refuse them.
    for (const char* unknown : {"", "Verbal", "marathon", "TestKind.verbal"}) {
        EXPECT_EQ(testKindOrMini(unknown), TestKind::mini) << unknown;
        EXPECT_EQ(testKindByName(Json(unknown)), std::nullopt) << unknown;
    }
    // A JSON value that is not a string has no kind.
    EXPECT_EQ(testKindByName(Json(2)), std::nullopt);
}

// Mini is always offered. After it comes each battery that some section names exactly, always in
// the order verbal, quantitative, nonverbal, whatever order the sections have. "Verbal" in the
// wrong case or an unknown battery adds nothing. An empty pack or a null pack offers only mini.
TEST(TestAssembly, OffersMiniThenEachBatteryPresentInFixedOrder) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> sections;
        std::vector<TestKind> kinds;
    };
    using K = TestKind;
    const Case cases[] = {
        {{{"a", "verbal"}, {"b", "verbal"}}, {K::mini, K::verbal}},
        {{{"a", "Verbal"}, {"b", "other"}, {"c", ""}}, {K::mini}},
        {{{"a", "nonverbal"}, {"b", "verbal"}, {"c", "quantitative"}},
         {K::mini, K::verbal, K::quantitative, K::nonverbal}},
        {{}, {K::mini}},
    };
    for (const Case& c : cases) {
        ContentPack pack = packOf(c.sections);
        EXPECT_EQ(testKindsOf(&pack), c.kinds) << c.sections.size() << " sections";
    }
    EXPECT_EQ(testKindsOf(nullptr), std::vector<TestKind>{TestKind::mini});
}

TEST(TestAssembly, QuestionsPerSectionAndCounts) {
    // The second argument asks for the larger count: mini goes from 2 to 3 questions per section,
    // and the full kinds go from 6 to 8.
    EXPECT_EQ(questionsPerSection(TestKind::mini, false), 2);
    EXPECT_EQ(questionsPerSection(TestKind::mini, true), 3);
    for (TestKind k : {TestKind::verbal, TestKind::quantitative, TestKind::nonverbal}) {
        EXPECT_EQ(questionsPerSection(k, false), 6);
        EXPECT_EQ(questionsPerSection(k, true), 8);
    }
    ContentPack pack = packOf({{"a", "verbal"}, {"b", "nonverbal"}, {"c", "verbal"}}, 1);
    // Mini draws from all three sections, so 3 sections × 3 questions = 9.
    EXPECT_EQ(questionCount(pack, TestKind::mini, 3), 9);
    // The count multiplies the verbal sections by the number per section (2 × 8 = 16), even though
    // each section holds only one item.
    EXPECT_EQ(questionCount(pack, TestKind::verbal, 8), 16) << "advertised even past 1 item";
    EXPECT_EQ(questionCount(pack, TestKind::quantitative, 8), 0);
}

// Each row gives a section's minutes and question count with the seconds expected. Ten minutes
// gives 600 s for 20 questions and 240 s for 8, which is 8/20 of it. The small rows expect 60 s,
// and a section with no minutes expects no limit at all.
TEST(TestAssembly, SectionTimeLimits) {
    struct Case {
        std::optional<double> minutes;
        int questions;
        std::optional<int> seconds;
    };
    const Case cases[] = {
        {10, 8, 240},
        {10, 3, 90},
        {1, 3, 60},
        {6, 8, 150},
        {10, 20, 600},
        {7, 1, 60},
        {std::nullopt, 8, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectionTimeLimit(c.minutes, c.questions), c.seconds)
            << c.minutes.value_or(-1) << " min, " << c.questions << " questions";
}

// An item is photo-ready only when it has at least one picture and every picture has a matching
// name in pack.photos. Plum has no photo, and the fig/ drawing fails too. Grid cells count as
// pictures, so the grid fails on kiwi even though its choice shows apple. The null cell in the row
// layout is passed over.
TEST(TestAssembly, PhotoReadyNeedsAPictureAndAPhotoForEach) {
    ContentPack pack;
    pack.photos = {"apple", "pear"};
    Item none = item("n", "s");
    Item photos = item("p", "s", {"obj/apple.svg", "obj/pear.svg"});
    Item oneMissing = item("m", "s", {"obj/apple.svg", "obj/plum.svg"});
    Item figure = item("f", "s", {"fig/abc.svg"});
    Item stemOnly = item("st", "s");
    stemOnly.assets = {"obj/apple.svg-unused", "obj/pear-stem.svg"};
    Item grid = item("g", "s", {"obj/apple.svg"});
    grid.extra["layout"] = {{"type", "matrix2x2"},
                            {"cells", {"obj/apple.svg", nullptr, "obj/pear.svg", "obj/kiwi.svg"}}};
    Item gridWithGap = item("gg", "s", {"obj/apple.svg"});
    gridWithGap.extra["layout"] = {{"type", "row"}, {"cells", {"obj/pear.svg", nullptr}}};
    const std::pair<const Item*, bool> cases[] = {
        {&none, false},   {&photos, true}, {&oneMissing, false},
        {&figure, false}, {&grid, false},  {&gridWithGap, true},
    };
    for (const auto& [it, ready] : cases)
        EXPECT_EQ(photoReady(pack, *it), ready) << it->id;
    // The stem asset "obj/pear-stem.svg" is looked up as "pear-stem". Until that name is added to
    // the photos, the item is not ready.
    EXPECT_FALSE(photoReady(pack, stemOnly)) << "the stem picture has no photograph";
    pack.photos.insert("pear-stem");
    EXPECT_TRUE(photoReady(pack, stemOnly)) << "the stem picture counts as a picture";
}

// Items sort by rank: unanswered items before answered ones, and within each group photo-ready
// before plain. Asking for 100 from a section of 8 returns all of them, so the sort order can be
// checked on every pair of neighbours.
TEST(TestAssembly, UnansweredFirstThenPhotoReadyWithRandomTies) {
    // One section: two items of each rank.
    ContentPack pack;
    pack.photos = {"apple"};
    PackSection s{"sec", "Section", "verbal", "", "", {}};
    const std::map<std::string, int> rankOf = {
        {"fresh-photo-1", 0}, {"fresh-photo-2", 0}, {"fresh-plain-1", 1}, {"fresh-plain-2", 1},
        {"old-photo-1", 2},   {"old-photo-2", 2},   {"old-plain-1", 3},   {"old-plain-2", 3}};
    std::unordered_set<std::string> answered;
    for (const auto& [id, rank] : rankOf) {
        Item it = id.find("photo") != std::string::npos ? item(id, "sec", {"obj/apple.svg"})
                                                        : item(id, "sec");
        pack.items.put(it);
        s.items.push_back(id);
        if (rank >= 2)
            answered.insert(id);
    }
    // The section also lists an id that is missing from the pack. The expected size of 8 shows
    // that assembly leaves it out instead of failing.
    s.items.push_back("not-in-pack");
    pack.sections.push_back(s);

    // A fixed seed keeps the test repeatable while still letting items of equal rank come out in
    // different orders across the 20 runs.
    std::mt19937 random(7);
    std::set<std::vector<std::string>> orders;
    for (int run = 0; run < 20; ++run) {
        AssembledTest test = assembleTest(pack, TestKind::mini, answered, true, 100, random);
        ASSERT_EQ(test.size(), 1u);
        const auto ids = idsOf(test[0].items);
        ASSERT_EQ(ids.size(), 8u) << "all the section's items when it has fewer than n";
        for (std::size_t i = 1; i < ids.size(); ++i)
            EXPECT_LE(rankOf.at(ids[i - 1]), rankOf.at(ids[i])) << "run " << run;
        orders.insert(ids);
    }
    EXPECT_GT(orders.size(), 1u) << "ties fall in a fresh random order";

    // Without realistic pictures only answering counts.
    AssembledTest drawings = assembleTest(pack, TestKind::mini, answered, false, 4, random);
    ASSERT_EQ(drawings[0].items.size(), 4u);
    for (const auto& id : idsOf(drawings[0].items))
        EXPECT_EQ(id.rfind("fresh", 0), 0u) << id;

    // Everything answered: still n items.
    std::unordered_set<std::string> all;
    for (const auto& [id, rank] : rankOf)
        all.insert(id);
    // Even when every item is answered, the section still yields n items. Rank only orders the
    // items and never removes one.
    EXPECT_EQ(assembleTest(pack, TestKind::mini, all, false, 3, random)[0].items.size(), 3u);
}

// Three items have 3! = 6 possible orders, and 6000 draws give each order about 1000. The
// tolerance is ±130.
TEST(TestAssembly, ShuffleIsUniform) {
    // Three items, 6000 draws: each order about 1000 times. A biased shuffle (an item never
    // staying in place, or swaps over the whole list) misses this by hundreds.
    ContentPack pack = packOf({{"s", "verbal"}}, 3);
    std::mt19937 random(11);
    std::map<std::vector<std::string>, int> seen;
    for (int i = 0; i < 6000; ++i)
        ++seen[idsOf(assembleTest(pack, TestKind::mini, {}, false, 3, random)[0].items)];
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, n] : seen)
        EXPECT_NEAR(n, 1000, 130) << order[0] << order[1] << order[2];
}

TEST(TestAssembly, TakesTheKindsSectionsInPackOrderAndSkipsEmptyOnes) {
    // Three sections with ten items each, plus an "empty" verbal section whose only id, "gone", is
    // not in the pack.
    ContentPack pack = packOf({{"a", "verbal"}, {"b", "nonverbal"}, {"c", "verbal"}}, 10);
    pack.sections.push_back(PackSection{"empty", "Empty", "verbal", "", "", {"gone"}});
    std::mt19937 random(3);
    // The verbal kind takes only the verbal sections, in pack order (a, then c), with 6 items
    // each. The empty section yields no items and no part.
    AssembledTest verbal = assembleTest(pack, TestKind::verbal, {}, false, 6, random);
    ASSERT_EQ(verbal.size(), 2u);
    EXPECT_EQ(verbal[0].section.key, "a");
    EXPECT_EQ(verbal[1].section.key, "c");
    for (const TestPart& part : verbal) {
        EXPECT_EQ(part.items.size(), 6u);
        for (const Item& it : part.items)
            EXPECT_EQ(it.subtest, part.section.key);
    }
    // Mini takes every section that has items, keeping pack order, so the nonverbal section b sits
    // between a and c.
    AssembledTest mini = assembleTest(pack, TestKind::mini, {}, false, 2, random);
    ASSERT_EQ(mini.size(), 3u);
    EXPECT_EQ(mini[1].section.key, "b");
}

// Section s1 is verbal with items i1 to i4, and s2 is quantitative with 3 items. Child c1 has
// already answered i1 and i2.
TEST(TestAssembly, AppStateDrawsForTheChosenChildsPack) {
    TestHousehold home;
    home.withPack("cogat", "2",
                  {TestSection{"s1", "Section one", "verbal", 4},
                   TestSection{"s2", "Section two", "quantitative", 3, "q"}});
    home.withChild(testChild("c1"));
    home.withAnswers("c1", 2); // i1 and i2
    auto state = home.openLoaded();
    // Before a child is chosen there is no pack, so only mini is offered. Its per-section count is
    // 3, the reader value shown in QuestionsPerSectionAndCounts.
    EXPECT_EQ(state->testKinds(), std::vector<TestKind>{TestKind::mini}) << "no pack open";
    EXPECT_EQ(state->perSection(TestKind::mini), 3) << "no pack counts as a reader's";
    runSync(state->choose(state->children()[0]));
    ASSERT_TRUE(state->pack());
    EXPECT_EQ(state->testKinds(),
              (std::vector<TestKind>{TestKind::mini, TestKind::verbal, TestKind::quantitative}));
    // Once the child's pack is open, the counts drop to the non-reader values, 2 and 6.
    EXPECT_EQ(state->perSection(TestKind::mini), 2);
    EXPECT_EQ(state->perSection(TestKind::verbal), 6);

    AssembledTest test = state->buildTest(TestKind::mini);
    ASSERT_EQ(test.size(), 2u);
    const auto s1 = idsOf(test[0].items);
    // Mini takes 2 of s1's 4 items. They must be the two unanswered ones, i3 and i4. The
    // comparison uses a set because their order is random.
    EXPECT_EQ(std::set<std::string>(s1.begin(), s1.end()), (std::set<std::string>{"i3", "i4"}))
        << "unanswered items first";
    EXPECT_EQ(test[1].items.size(), 2u);
    // Verbal asks for 6 from s1, but s1 holds only 4, so all 4 are returned.
    EXPECT_EQ(state->buildTest(TestKind::verbal)[0].items.size(), 4u);
}
