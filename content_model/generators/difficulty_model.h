#pragma once
// What difficulty 1 to 5 asks of a child, per section and per family of levels, with the bounds
// a pack checker can measure. Levels step up with the grade: a family's difficulty 1 starts at
// or above the younger family's difficulty 3, so the hardest items of grades 6-8 are hard for a
// strong child of those grades, not for a third grader.
//
// Sections add their rows to the table in difficulty_model.cc; a section without rows has no
// measurable bounds yet.

#include "content_model/generators/generator.h"

#include <string>
#include <vector>

namespace qv::gen::difficulty {

// Kindergarten to grade 2, grades 3 to 5, grades 6 to 8.
enum class Family { primary, elementary, middle };

Family familyOf(const PackContext& pack);
Family familyOfGrade(double grade);
const char* familyName(Family family);

// The kinds of number an item may show. Whole numbers are never negative.
enum NumberKind : unsigned {
    whole = 1u << 0,
    negative = 1u << 1,
    fraction = 1u << 2, // written with the fraction slash, "3⁄4"
    decimal = 1u << 3,
    percent = 1u << 4,
};
constexpr unsigned kAllKinds = whole | negative | fraction | decimal | percent;
constexpr unsigned kNotWhole = negative | fraction | decimal | percent;

// The kinds of rule a nonverbal box of pictures may follow.
enum BoxKind : unsigned {
    boxChanges = 1u << 0,    // things change step by step along the rows and down the columns
    boxOverlay = 1u << 1,    // the third picture is the first two laid over each other
    boxOverlayXor = 1u << 2, // the same, keeping only the lines the two do not share
};

struct Bounds {
    std::string section;
    Family family = Family::primary;
    int difficulty = 1;
    std::string meaning; // what a child must do at this difficulty, in a coach's words
    // Rules or operations the child must find and chain to reach the answer (a constant step is
    // one; alternating steps, a step that grows, or "× then +" are two).
    int minSteps = 1;
    int maxSteps = 9;
    // Largest magnitude of any number shown, in the stem or a choice. 0: no bound.
    double maxNumber = 0;
    unsigned kinds = whole;  // kinds that may appear
    int notWholePercent = 0; // at least this share of the items shows a kind other than whole
    int maxWordBand = 0;     // verbal sections: rarest frequency band allowed (0: no bound)
    int minWordBand = 0;     // verbal sections: commonest band allowed at this difficulty
    // Verbal sections: the forms an item may take, by name; empty allows every form. Analogies
    // name the relation kinds a pair may stand in (part_of, lacks...); sentence completion the
    // sentence forms a stem may have: plain (the clue sits beside the blank), cause (because,
    // since, therefore, ", so"), contrast (although, unlike, despite, ", yet"...), two_blank.
    // Logical selection names always_has and the stages of a comparison chain it allows (see
    // chainStageForms).
    std::vector<std::string> forms;
    // Classification: every wrong choice is of a close kind, one that shares the trait that
    // first comes to mind (a shark beside mammals that live in water), never a kind told apart
    // at a glance.
    bool closeKinds = false;
    // Classification: the shown kind and every wrong choice's kind are told apart by meaning
    // alone (ways of looking, words of degree), never school kinds a child sorts by topic at a
    // glance (units of length beside units of weight, metals beside gems).
    bool meaningKinds = false;
    // Nonverbal sections: the least parts a child must hold in mind (pictures in a box, colours
    // of a design, pieces of a figure, holes punched). For them minSteps and maxSteps count the
    // rules: changes along rows and down columns, directions a design changes in, folds made.
    int minParts = 0;
    // Nonverbal boxes: the kinds of rule allowed (BoxKind bits; 0: not bounded).
    unsigned boxKinds = 0;
    // Rows that split a family by grade: the lowest grade the row is for. A pack takes the row
    // with the highest such grade at or below its own (grades 4-5 apart from grade 3).
    double fromGrade = 0;
    // Word problems: the kinds of story, as the checker reads them from their wording, that
    // this difficulty tells. Empty: any kind.
    std::vector<std::string> stories;
    // Paper folding: the most holes punched (0: no bound), the least folds along a slanted line
    // (a slanted fold or a corner folded in), and whether the holes must pass through different
    // numbers of layers, so that some open into more copies than others.
    int maxParts = 0;
    int minSlantedFolds = 0;
    bool unevenLayers = false;
    // Paper folded in a section that also asks another kind of question (spatial
    // visualization's flips, whose rules minSteps and maxSteps count): the folds a folded item
    // makes, at least and at most. 0: minSteps and maxSteps.
    int minFolds = 0;
    int maxFolds = 0;
    // Classification: how subtle the trait that sets the answer apart must be (kPlainTrait or
    // kSubtleTrait), at least and at most; 0 for no bound.
    int minTraitRank = 0;
    int maxTraitRank = 0;
    // Pattern boxes: whether the pictures must turn step by step (each by one angle from the
    // one to its left and by one from the one above it; in a 2 × 2 box, from one picture to the
    // next), and whether those two angles must differ. A 3 × 3 box that turns where its row does
    // not ask for it is held to the row too.
    bool turns = false;
    bool unevenTurns = false;
};

// Ranks of a classification's shared trait. Plain: a thing seen at a glance (same colour,
// shape, direction, size, filling, number of copies, mark inside). Subtle: a thing worked out
// (same number of sides, an odd or even count, a mark inside like its outline, as many copies
// as the shape has sides).
constexpr int kPlainTrait = 1;
constexpr int kSubtleTrait = 2;

// Logical selection's comparison chains of five people, easy to hard, by the names rows give
// them in `forms`:
//   told_asked_end    the facts told in order from one end in that end's words ("taller" from
//                     the top), that end asked;
//   told_other_end    told the same way, the other end asked;
//   mixed_order       the facts told out of order, all said one way, an end asked;
//   both_wordings     out of order and said both ways ("taller" and "shorter"), an end asked;
//   second_from_end   second from an end asked;
//   beside_open_pair  the facts leave two people in either order; the place the facts fix next
//                     to them asked (not the middle counted past them);
//   middle_past_pair  the middle place asked, counted from an end past a pair left open.
// The other form of the section asks what a thing always has.
const std::vector<std::string>& chainStageForms();
inline constexpr const char* kAlwaysHasForm = "always_has";
// A chain form's stage, 1 to 7; 0 for a name that is not a chain stage.
int chainStageOf(const std::string& form);

// Every row, section by section.
const std::vector<Bounds>& table();

// The row of a section, family and difficulty, or nullptr when the section has none. With a
// grade, the row for that grade when the family's rows are split by grade; without one, the
// family's youngest row.
const Bounds* boundsFor(const std::string& section, Family family, int difficulty,
                        double grade = -1);
const Bounds* boundsFor(const std::string& section, const PackContext& pack, int difficulty);

} // namespace qv::gen::difficulty
