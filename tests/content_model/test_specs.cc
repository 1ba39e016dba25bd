// Pack slugs, the level for each school grade and the levels of each test.

#include "content_model/specs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

// The test name and lettered levels are lower-cased. Numbered levels get an "l" prefix and '/'
// becomes '-', so "13/14" gives "l13-14" and "9" gives "l9".
TEST(Specs, PackSlug) {
    EXPECT_EQ(packSlug(TestId::olsat, "A"), "olsat-a");
    EXPECT_EQ(packSlug(TestId::nnat, "F"), "nnat-f");
    EXPECT_EQ(packSlug(TestId::cogat, "5/6"), "cogat-l5-6");
    EXPECT_EQ(packSlug(TestId::ccat, "13/14"), "ccat-l13-14");
    EXPECT_EQ(packSlug(TestId::cogat, "9"), "cogat-l9");
}

// Grades K to 8 map by index onto each row's levels. Neighbouring grades may share a level; for
// example, the last two grades of the numbered tests both give "13/14".
TEST(Specs, LevelForEveryGrade) {
    const char* grades[] = {"K", "1", "2", "3", "4", "5", "6", "7", "8"};
    struct Row {
        TestId test;
        std::vector<std::string> levels;
    };
    const Row rows[] = {
        {TestId::olsat, {"A", "B", "C", "D", "E", "E", "F", "F", "F"}},
        {TestId::nnat, {"A", "B", "C", "D", "D", "E", "E", "F", "F"}},
        {TestId::cogat, {"5/6", "7", "8", "9", "10", "11", "12", "13/14", "13/14"}},
        {TestId::ccat, {"5/6", "7", "8", "9", "10", "11", "12", "13/14", "13/14"}},
    };
    for (const auto& row : rows) {
        for (int i = 0; i < 9; ++i) {
            std::string level = levelForGrade(row.test, grades[i]);
            EXPECT_EQ(level, row.levels[i]) << nameOf(row.test) << " grade " << grades[i];
            // Every level returned for a grade must also appear in that test's own level list.
            const auto& all = levelsOf(row.test);
            EXPECT_NE(std::find(all.begin(), all.end(), level), all.end());
        }
    }
}

// Grades match exactly. A lower-case "k", a trailing space, the empty string, "0" and "9" all
// throw, and the message quotes the grade unchanged.
TEST(Specs, UnknownGradeFails) {
    for (const char* grade : {"9", "k", "", "K ", "0"}) {
        try {
            levelForGrade(TestId::olsat, grade);
            // Reached only when levelForGrade returned instead of throwing.
            ADD_FAILURE() << grade;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown grade \"") + grade + "\"");
        }
    }
}

// Tests come in two groups that share level lists: one numbered, one lettered. Each list is
// ordered youngest first.
TEST(Specs, LevelsOfEachTestYoungestFirst) {
    const std::vector<std::string> numbered{"5/6", "7", "8", "9", "10", "11", "12", "13/14"};
    const std::vector<std::string> lettered{"A", "B", "C", "D", "E", "F"};
    EXPECT_EQ(levelsOf(TestId::cogat), numbered);
    EXPECT_EQ(levelsOf(TestId::ccat), numbered);
    EXPECT_EQ(levelsOf(TestId::olsat), lettered);
    EXPECT_EQ(levelsOf(TestId::nnat), lettered);
}

} // namespace
} // namespace qv
