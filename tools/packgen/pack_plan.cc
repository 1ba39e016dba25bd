/*
 * Builds the plan of every test and level: slug, title, grade text, number of answer choices,
 * reader flag, per-section time limit and the ordered section keys. make decides these from the
 * test and level alone. allPlans builds the full list once, and planFor searches that list rather
 * than calling make.
 */
#include "tools/packgen/pack_plan.h"

#include "content_model/specs.h"

#include <stdexcept>

namespace qv::packgen {
namespace {

// A value outside the listed cases yields an empty title prefix.
const char* testTitle(TestId t) {
    switch (t) {
    case TestId::cogat:
        return "CogAT®";
    case TestId::ccat:
        return "CCAT";
    case TestId::olsat:
        return "OLSAT®";
    case TestId::nnat:
        return "NNAT®";
    }
    return "";
}

// Collects the grades from K to 8 whose level is this one. One grade gives its name; several give
// a range from the first to the last, e.g. indices 0 and 1 give "Grades K–1". An empty string
// means no grade maps to the level.
std::string gradeText(TestId t, const std::string& level) {
    static const std::vector<std::string> grades{"Kindergarten", "Grade 1", "Grade 2",
                                                 "Grade 3",      "Grade 4", "Grade 5",
                                                 "Grade 6",      "Grade 7", "Grade 8"};
    static const std::vector<std::string> gradeKeys{"K", "1", "2", "3", "4", "5", "6", "7", "8"};
    std::vector<int> served;
    for (int i = 0; i < 9; ++i)
        if (levelForGrade(t, gradeKeys[i]) == level)
            served.push_back(i);
    if (served.empty())
        return "";
    if (served.size() == 1)
        return grades[served[0]];
    const auto key = [&](int i) { return i == 0 ? std::string("K") : gradeKeys[i]; };
    return "Grades " + key(served.front()) + "–" + key(served.back());
}

PackPlan make(TestId t, const std::string& level) {
    PackPlan p;
    p.test = t;
    p.level = level;
    p.slug = packSlug(t, level);
    p.title = std::string(testTitle(t)) + " Level " + level;
    p.grade = gradeText(t, level);
    const std::vector<std::string> quant{"number_analogies", "number_puzzles", "number_series"};
    const std::vector<std::string> cogNonverbal{"figure_matrices", "paper_folding",
                                                "figure_classification"};
    auto append = [&](const std::vector<std::string>& keys) {
        p.sections.insert(p.sections.end(), keys.begin(), keys.end());
    };
    if (t == TestId::cogat || t == TestId::ccat) {
        // These levels get picture-based verbal sections and three choices, with no reader flag
        // and no time limit; older levels get word-based sections, five choices, the reader flag
        // and 10 minutes.
        const bool young = level == "5/6" || level == "7" || level == "8";
        if (young) {
            append({"picture_analogies", "sentence_completion", "picture_classification"});
            p.choices = 3;
        } else {
            append({"verbal_analogies", "sentence_completion", "verbal_classification"});
            p.choices = 5;
            p.reader = true;
            p.minutesPerSection = 10;
        }
        append(quant);
        append(cogNonverbal);
    } else if (t == TestId::olsat) {
        // Levels A to C are all picture and listening sections with four choices. Later levels mix
        // verbal, figural and numeric sections with five choices and the reader flag.
        if (level == "A" || level == "B" || level == "C") {
            append({"following_directions", "aural_reasoning", "arithmetic_reasoning",
                    "picture_classification", "picture_analogies", "picture_series",
                    "figural_classification", "figural_analogies", "pattern_matrix",
                    "figural_series"});
            p.choices = 4;
        } else {
            append({"antonyms", "sentence_completion", "sentence_arrangement",
                    "arithmetic_reasoning", "logical_selection", "word_letter_matrix",
                    "verbal_analogies", "verbal_classification"});
            // Level D takes figural_classification where other levels take inference, in the same
            // position.
            if (level != "D")
                p.sections.push_back("inference");
            if (level == "D")
                p.sections.push_back("figural_classification");
            append({"figural_analogies", "pattern_matrix", "figural_series", "number_series",
                    "numeric_inference", "number_matrix"});
            p.choices = 5;
            p.reader = true;
            p.minutesPerSection = level == "D" ? 15 : 16;
        }
    } else {
        // The remaining test adds sections as the level rises: level A has two, B three, and later
        // levels four. The reader flag is off only for A and B.
        append({"pattern_completion", "reasoning_by_analogy"});
        if (level != "A")
            p.sections.push_back("serial_reasoning");
        if (level != "A" && level != "B")
            p.sections.push_back("spatial_visualization");
        p.choices = 5;
        p.reader = !(level == "A" || level == "B");
        p.minutesPerSection = 12;
    }
    return p;
}

} // namespace

const std::vector<PackPlan>& allPlans() {
    // Built on first call by a thread-safe static initialiser, in test order and then each test's
    // level order.
    static const std::vector<PackPlan> plans = [] {
        std::vector<PackPlan> all;
        for (TestId t : {TestId::cogat, TestId::ccat, TestId::olsat, TestId::nnat})
            for (const auto& level : levelsOf(t))
                all.push_back(make(t, level));
        return all;
    }();
    return plans;
}

PackPlan planFor(const std::string& test, const std::string& level) {
    auto id = testIdByName(Json(test));
    if (!id)
        throw std::invalid_argument("Unknown test \"" + test +
                                    "\" (use cogat, ccat, olsat or nnat).");
    // The test name is checked before the level, so a bad test is reported even when the level
    // also does not exist.
    for (const auto& p : allPlans())
        if (p.test == *id && p.level == level)
            return p;
    throw std::invalid_argument("Unknown level \"" + level + "\" for " + test + ".");
}

} // namespace qv::packgen
