// Questions homed by grade: packs two or more grades apart never home the same question, every
// pack keeps a fair share of the questions, and the figure sections only make questions at home
// in the pack.
#include "content_model/generators/grade_pick.h"
#include "content_model/specs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qv::gen {
namespace {

// Levels 5/6, 7, 8, A, B and C count as young and get 3 and false in the context's last two
// fields; every other level gets 5 and true, so "7" gives {test, "7", 3, false} and "2" gives
// {test, "2", 5, true}.
PackContext packFor(TestId test, const std::string& level) {
    const bool young = level == "5/6" || level == "7" || level == "8" || level == "A" ||
                       level == "B" || level == "C";
    return {test, level, young ? 3 : 5, !young};
}

// One context for each level of each of the four tests, in the order levelsOf gives them.
std::vector<PackContext> everyPack() {
    std::vector<PackContext> out;
    for (TestId test : {TestId::cogat, TestId::ccat, TestId::olsat, TestId::nnat})
        for (const auto& level : levelsOf(test))
            out.push_back(packFor(test, level));
    return out;
}

// Smallest distance between any grade of a and any grade of b. It stays 99 when either list is
// empty, which counts as far apart. For {2, 3} and {5} it is 2, so those two packs must share
// nothing.
int gradeGap(const std::vector<int>& a, const std::vector<int>& b) {
    int gap = 99;
    for (int x : a)
        for (int y : b)
            gap = std::min(gap, std::abs(x - y));
    return gap;
}

TEST(GradePick, PacksTwoGradesApartHomeNoQuestionInCommon) {
    struct Case {
        kit::TableUsers users;
        double leastShare; // of the questions, for every pack among the users
    };
    // Each case pairs a set of table users with the share every pack among them must home: more
    // than 400 of the 4000 ids at 0.10, and more than 1600 at 0.40.
    for (const Case& c : {Case{kit::kEveryGrade, 0.10}, Case{{0, 2}, 0.40}}) {
        std::vector<std::pair<std::vector<int>, std::set<int>>> homes;
        for (const auto& pack : everyPack()) {
            const auto grades = kit::gradesOf(pack);
            std::set<int> homed;
            for (int q = 0; q < 4000; ++q)
                if (kit::homedHere(pack, "question " + std::to_string(q), c.users))
                    homed.insert(q);
            // A pack whose first grade is past the oldest user must home all 4000 ids. Such packs
            // are left out of the pairwise check below.
            if (grades.front() > c.users.oldest) { // older packs take every question
                EXPECT_EQ(homed.size(), 4000u) << pack.level;
                continue;
            }
            EXPECT_GT(homed.size(), c.leastShare * 4000) << nameOf(pack.test) << " " << pack.level;
            homes.push_back({grades, homed});
        }
        // Checks every unordered pair of kept packs. A gap of 0 or 1 grade must give at least one
        // shared id, and a gap of 2 or more must give none.
        for (std::size_t i = 0; i < homes.size(); ++i)
            for (std::size_t j = i + 1; j < homes.size(); ++j) {
                const bool near = gradeGap(homes[i].first, homes[j].first) < 2;
                std::vector<int> both;
                std::set_intersection(homes[i].second.begin(), homes[i].second.end(),
                                      homes[j].second.begin(), homes[j].second.end(),
                                      std::back_inserter(both));
                // Far apart: nothing in common; neighbours share a pair of grades.
                EXPECT_EQ(both.empty(), !near) << i << " " << j;
            }
    }
}

TEST(GradePick, FigureSectionsMakeOnlyQuestionsAtHome) {
    struct Case {
        std::string section;
        TestId test;
    };
    const std::vector<Case> cases{
        {"figure_matrices", TestId::cogat},   {"figure_classification", TestId::ccat},
        {"paper_folding", TestId::cogat},     {"figural_series", TestId::olsat},
        {"figural_analogies", TestId::olsat}, {"figural_classification", TestId::olsat},
        {"pattern_matrix", TestId::olsat},    {"spatial_visualization", TestId::nnat},
        {"serial_reasoning", TestId::nnat},   {"reasoning_by_analogy", TestId::nnat},
        {"pattern_completion", TestId::nnat}};
    for (const auto& c : cases) {
        const SectionGenerator* gen = generatorFor(c.section);
        // ASSERT ends this test on an unknown section name, because gen is dereferenced below.
        ASSERT_NE(gen, nullptr) << c.section;
        // Covers every level of the section's test, difficulties 1 to 5, and six seeds from 7919
        // to 47514 in steps of 7919. Each made item's question must be homed in that same pack.
        for (const auto& level : levelsOf(c.test)) {
            const PackContext pack = packFor(c.test, level);
            for (int d = 1; d <= 5; ++d)
                for (std::uint64_t seed = 1; seed <= 6; ++seed) {
                    const Item item = gen->make(pack, d, seed * 7919).item;
                    EXPECT_TRUE(kit::homedHere(pack, kit::questionOf(item), kit::kEveryGrade))
                        << c.section << " " << level << " difficulty " << d << " seed " << seed;
                }
        }
    }
}

} // namespace
} // namespace qv::gen
