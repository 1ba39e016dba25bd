// The lesson table: every section key, and the one shared lesson.

#include "content_model/lessons.h"

#include <gtest/gtest.h>

#include <set>

namespace qv {
namespace {

// Each key must give a lesson. The hint and each of the three steps must be longer than ten
// characters and must end with a full stop or a question mark.
TEST(Lessons, EverySectionHasAFullLesson) {
    const char* keys[] = {
        "picture_analogies",      "sentence_completion",
        "picture_classification", "verbal_analogies",
        "verbal_classification",  "following_directions",
        "aural_reasoning",        "antonyms",
        "sentence_arrangement",   "inference",
        "logical_selection",      "word_letter_matrix",
        "number_analogies",       "number_puzzles",
        "number_series",          "arithmetic_reasoning",
        "number_matrix",          "numeric_inference",
        "figure_matrices",        "figural_analogies",
        "pattern_matrix",         "figure_classification",
        "figural_classification", "figural_series",
        "picture_series",         "paper_folding",
        "pattern_completion",     "reasoning_by_analogy",
        "serial_reasoning",       "spatial_visualization",
    };
    // Each lesson is reduced to its hint joined with its second step. Two keys count as sharing a
    // lesson only when both parts match.
    std::set<std::string> methods;
    for (const char* key : keys) {
        auto lesson = lessonFor(key);
        ASSERT_TRUE(lesson) << key;
        // steps is read at indexes 0 to 2 below, so every lesson here needs at least three steps.
        methods.insert(lesson->hint + lesson->steps[1]);
        for (const auto& text :
             {lesson->hint, lesson->steps[0], lesson->steps[1], lesson->steps[2]}) {
            // Asserting a length first means text.back() below never runs on an empty string.
            ASSERT_GT(text.size(), 10u) << key;
            // find returns npos unless the last character is '.' or '?'.
            EXPECT_NE(std::string(".?").find(text.back()), std::string::npos) << key << text;
        }
    }
    // Only spatial visualisation borrows another section's lesson.
    EXPECT_EQ(methods.size(), std::size(keys) - 1);
}

// Both keys must equal the same full Lesson value. This is the one pair the set above counts as a
// duplicate, and here every field is compared, not only the hint and second step.
TEST(Lessons, SpatialVisualizationIsPaperFolding) {
    const Lesson paperFolding{
        "How many layers are there? A hole goes through every layer.",
        {"Watch how the paper is folded.", "Every hole goes through all the folded layers.",
         "Unfold it in your mind. Each hole makes a matching hole on the other side of the "
         "fold."}};
    EXPECT_EQ(lessonFor("paper_folding"), paperFolding);
    EXPECT_EQ(lessonFor("spatial_visualization"), paperFolding);
}

// Lookup is exact. The empty key, a capitalised first letter and a space in place of the
// underscore all give no lesson.
TEST(Lessons, UnknownKeysHaveNone) {
    for (const char* key : {"", "Paper_folding", "paper folding", "reading"})
        EXPECT_FALSE(lessonFor(key)) << key;
    // A known key still resolves here, so the empty results above come from the keys and not from
    // an empty table.
    EXPECT_EQ(lessonFor("sentence_completion")->steps[0],
              "Listen to the whole question first. Don't choose yet.");
}

} // namespace
} // namespace qv
