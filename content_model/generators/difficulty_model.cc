#include "content_model/generators/difficulty_model.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <sstream>

namespace qv::gen::difficulty {
namespace {

constexpr unsigned kWholeNeg = whole | negative;

struct Row {
    const char* section;
    Family family;
    int difficulty;
    const char* meaning;
    int minSteps;
    int maxSteps;
    double maxNumber;
    unsigned kinds;
    int notWholePercent;
    double fromGrade = 0;     // a row for the family's grades from this one up
    const char* stories = ""; // kinds of story, separated by spaces
};

// Quantitative sections. Young children (primary) count pictured groups; from grade 3 the
// numbers are written; from grade 6 negatives, fractions, decimals and percents come in, and
// every difficulty of a family sits at or above the middle of the family before it.
constexpr Row kNumbers[] = {
    // number_series
    {"number_series", Family::primary, 1, "count on by one", 1, 1, 20, whole, 0},
    {"number_series", Family::primary, 2, "count back by one", 1, 1, 20, whole, 0},
    {"number_series", Family::primary, 3, "count on or back by two", 1, 1, 20, whole, 0},
    {"number_series", Family::primary, 4, "count on or back by three or four", 1, 1, 20, whole, 0},
    {"number_series", Family::primary, 5, "two steps taken in turn: up some, down fewer", 2, 2, 20,
     whole, 0},
    {"number_series", Family::elementary, 1, "one constant step, up or down", 1, 1, 100, whole, 0},
    {"number_series", Family::elementary, 2, "a constant ratio: doubling, tripling, halving", 1, 1,
     400, whole, 0},
    {"number_series", Family::elementary, 3, "two steps taken in turn", 2, 2, 200, whole, 0},
    {"number_series", Family::elementary, 4, "a step that grows by the same amount each time", 2, 2,
     300, whole, 0},
    {"number_series", Family::elementary, 5,
     "two rules at once: two series taking turns, sums of the two before, or times then add", 2, 3,
     500, whole, 0},
    {"number_series", Family::middle, 1, "a constant step that crosses zero or moves by a decimal",
     1, 1, 200, kAllKinds, 60},
    {"number_series", Family::middle, 2,
     "a constant ratio that halves into fractions or flips sign", 1, 1, 1000, kAllKinds, 60},
    {"number_series", Family::middle, 3, "two operations taken in turn (times one, add the other)",
     2, 2, 1000, kAllKinds, 0},
    {"number_series", Family::middle, 4, "every term times one number then plus another", 2, 2,
     1000, kAllKinds, 30},
    {"number_series", Family::middle, 5,
     "a step that grows through negatives, or two interleaved series of fractions and decimals", 2,
     3, 1000, kAllKinds, 30},
    // number_puzzles
    {"number_puzzles", Family::primary, 1, "make a balance even with up to 6 things", 1, 1, 20,
     whole, 0},
    {"number_puzzles", Family::primary, 2, "make a balance even with 7 to 9 things", 1, 1, 20,
     whole, 0},
    {"number_puzzles", Family::primary, 3, "make a balance even with 10 or 11 things", 1, 1, 20,
     whole, 0},
    {"number_puzzles", Family::primary, 4, "make a balance even with 12 to 16 things", 1, 1, 20,
     whole, 0},
    {"number_puzzles", Family::primary, 5, "make a balance even when both pans hold many", 1, 1, 20,
     whole, 0},
    {"number_puzzles", Family::elementary, 1,
     "work out the other side, then the missing number (? + 14 = 45 − 8)", 2, 2, 100, whole, 0},
    {"number_puzzles", Family::elementary, 2,
     "a times fact against a number added or taken away (6 × 7 = ? + 13)", 2, 2, 100, whole, 0},
    {"number_puzzles", Family::elementary, 3,
     "three steps: the other side, then two undone (? × 4 + 7 = 42 − 3)", 3, 3, 150, whole, 0},
    {"number_puzzles", Family::elementary, 4,
     "a shape from a sum of itself, then used in two steps; or divide and add against a product", 3,
     4, 150, whole, 0},
    {"number_puzzles", Family::elementary, 5,
     "three steps with one shape used twice, from grade 4 two shapes found and combined", 3, 5, 200,
     whole, 0},
    {"number_puzzles", Family::middle, 1, "three steps with bigger numbers (? × 8 − 19 = 50 + 35)",
     3, 3, 300, whole, 0},
    {"number_puzzles", Family::middle, 2, "three steps through negatives (4 × ? + 13 = 9 − 8)", 3,
     3, 300, kWholeNeg, 0},
    {"number_puzzles", Family::middle, 3,
     "a fraction, percent or decimal undone with a number added or taken away", 3, 4, 400,
     kAllKinds, 50},
    {"number_puzzles", Family::middle, 4,
     "two shapes found and combined in four steps, from grade 7 one put in place of the other", 4,
     6, 400, kAllKinds, 0},
    {"number_puzzles", Family::middle, 5,
     "three equations in five steps or more; from grade 7 a shape squared after a fraction, or "
     "three shapes from their sums in pairs",
     5, 8, 500, kAllKinds, 0},
    // number_analogies
    {"number_analogies", Family::primary, 1, "one more", 1, 1, 20, whole, 0},
    {"number_analogies", Family::primary, 2, "one fewer", 1, 1, 20, whole, 0},
    {"number_analogies", Family::primary, 3, "two more or two fewer", 1, 1, 20, whole, 0},
    {"number_analogies", Family::primary, 4, "three more or three fewer", 1, 1, 20, whole, 0},
    {"number_analogies", Family::primary, 5, "four or five more or fewer, in big groups", 1, 1, 20,
     whole, 0},
    {"number_analogies", Family::elementary, 1, "add or take away a two-digit number across a ten",
     1, 1, 100, whole, 0},
    {"number_analogies", Family::elementary, 2, "multiply or divide by 4 to 9", 1, 1, 150, whole,
     0},
    {"number_analogies", Family::elementary, 3,
     "multiply or divide, where the first pair alone looks like adding or taking away", 1, 1, 150,
     whole, 0},
    {"number_analogies", Family::elementary, 4,
     "two steps: multiply, halve or divide, then add or take away", 2, 2, 200, whole, 0},
    {"number_analogies", Family::elementary, 5,
     "two steps with factors to 5; from grade 4 a square plus or minus a number, on three pairs", 2,
     2, 200, whole, 0},
    {"number_analogies", Family::middle, 1, "multiply by 6 to 9, then add or take away 11 to 19", 2,
     2, 300, whole, 0},
    {"number_analogies", Family::middle, 2, "divide, then add or take away 11 to 16", 2, 2, 300,
     whole, 0},
    {"number_analogies", Family::middle, 3,
     "a negative multiplier with an offset, or times then past zero", 2, 2, 300, kWholeNeg, 60},
    {"number_analogies", Family::middle, 4,
     "a fraction or decimal multiplier, then add or take away", 2, 2, 500, kAllKinds, 60},
    {"number_analogies", Family::middle, 5,
     "a negative fraction or decimal multiplier with an offset; from grade 7 also a square minus "
     "a number with negatives among three pairs",
     2, 2, 500, kAllKinds, 60},
    // number_matrix (OLSAT D to F): grids of three rows. Grade 3 finds one row rule the same in
    // every row; from grade 4 one rule holds the whole grid through, read along the rows or down
    // the columns, and grades 6-8 start where grades 4-5 leave off: ratios, then scaled rows,
    // then rules of two parts that go below zero.
    {"number_matrix", Family::elementary, 1,
     "grade 3: every row goes up by the same small step; grades 4-5: each row goes up by a step "
     "of its own (5 7 9 / 20 26 32 / 13 17 ?)",
     1, 1, 100, whole, 0},
    {"number_matrix", Family::elementary, 2,
     "grade 3: the first two numbers of a row add up to the third; grades 4-5: each row is the "
     "top row with one number added",
     1, 2, 150, whole, 0},
    {"number_matrix", Family::elementary, 3,
     "grade 3: every row goes up by the same larger step; grades 4-5: down every column the top "
     "two numbers multiplied give the bottom one",
     1, 1, 150, whole, 0},
    {"number_matrix", Family::elementary, 4,
     "grade 3: the first two numbers multiplied; grades 4-5: each row is the top row times a "
     "number",
     1, 2, 200, whole, 0},
    {"number_matrix", Family::elementary, 5,
     "grade 3: every row adds up to one total; grades 4-5: along every row times 2 or 3, then a "
     "small number added or taken away",
     1, 2, 300, whole, 0},
    {"number_matrix", Family::middle, 1,
     "each row multiplies by a number of its own, some by a ratio (4 6 9: times 3, divided by 2)",
     1, 1, 600, whole, 0},
    {"number_matrix", Family::middle, 2, "each row is the top row times a number", 2, 2, 300, whole,
     0},
    {"number_matrix", Family::middle, 3,
     "along every row times a number, then one taken away, going below zero (2 −1 −7)", 2, 2, 300,
     kWholeNeg, 100},
    {"number_matrix", Family::middle, 4,
     "in every row the first two multiplied, then a number added or taken away, with negatives", 2,
     2, 400, kWholeNeg, 100},
    {"number_matrix", Family::middle, 5,
     "along every row times a negative number, then one added or taken away: the signs swap", 2, 2,
     400, kWholeNeg, 100},
    // arithmetic_reasoning: young children hear a story and count; grade 3 reads stories of
    // one to three steps (equal groups, remainders, coins, clock minutes, fractions of a
    // group); grades 4-5 start where grade 3's middle is and chain units to convert, money in
    // dollars and cents, time across the hour, a remainder to interpret, a rectangle's fence
    // and area, averages, fractions left after two takings, and at the top three steps with a
    // trap; from grade 6 negatives, percents, ratios and rates, averages and working
    // backwards, and at the top the traps of averaged speeds, percents of percents and work
    // done together. Steps are the operations a child must chain; stories name the kinds of
    // story, as read from their wording, that a difficulty tells.
    {"arithmetic_reasoning", Family::primary, 1, "one more, two more, one fewer", 1, 1, 16, whole,
     0, 0, "gets-more takes-away gives-away"},
    {"arithmetic_reasoning", Family::primary, 2, "take some away, or get some more", 1, 1, 16,
     whole, 0, 0, "gets-more takes-away"},
    {"arithmetic_reasoning", Family::primary, 3, "two groups together, or how many more", 1, 1, 16,
     whole, 0, 0, "together how-many-more-heard"},
    {"arithmetic_reasoning", Family::primary, 4, "more than and fewer than another child", 1, 1, 16,
     whole, 0, 0, "more-than fewer-than"},
    {"arithmetic_reasoning", Family::primary, 5,
     "two steps: equal plates then some taken, give then get, or how many at first after both", 2,
     2, 16, whole, 0, 0, "plates-taken gave-then-got at-first-after-both"},
    {"arithmetic_reasoning", Family::elementary, 1,
     "how many more with two-digit numbers, rows of chairs, how many at first", 1, 1, 200, whole, 0,
     0, "how-many-more rows at-first"},
    {"arithmetic_reasoning", Family::elementary, 2,
     "division with a remainder (vans needed, things left over), a unit fraction of a group", 1, 2,
     100, whole | fraction, 0, 0, "vans left-over fraction-given"},
    {"arithmetic_reasoning", Family::elementary, 3, "coins, change in cents, minutes on a clock", 2,
     3, 500, whole | fraction, 0, 0, "coins change movie"},
    {"arithmetic_reasoning", Family::elementary, 4,
     "two steps: packs then give away, more than then together, a fraction of a group left", 2, 2,
     200, whole | fraction, 0, 0, "packs-give more-together fraction-left"},
    {"arithmetic_reasoning", Family::elementary, 5,
     "three steps: empty seats after a remainder, three days of reading, a fraction and more", 3, 3,
     200, whole | fraction, 0, 0, "empty-seats three-days fraction-and-more"},
    // grades 4-5
    {"arithmetic_reasoning", Family::elementary, 1,
     "two steps with a unit: a fence around a rectangle, feet cut off in inches, cups used from "
     "quarts",
     2, 2, 500, whole, 0, 4, "fence-around ribbon-inches quarts-cups"},
    {"arithmetic_reasoning", Family::elementary, 2,
     "two steps: an average of four scores, three times as many and then fewer, minutes a day "
     "turned into hours",
     2, 2, 500, whole, 0, 4, "average times-fewer practice-hours"},
    {"arithmetic_reasoning", Family::elementary, 3,
     "three steps: change from several items in dollars and cents, buses for two groups, two "
     "practices across the hour, a floor less a rug",
     3, 3, 500, whole | decimal, 0, 4, "money-change buses practice-times rug-floor"},
    {"arithmetic_reasoning", Family::elementary, 4,
     "three steps with fractions: what fraction is left after two takings, money left after "
     "two fractions of it, three people's things together",
     3, 3, 500, whole | fraction | decimal, 0, 4,
     "fraction-left-two spent-two-fractions chain-together"},
    {"arithmetic_reasoning", Family::elementary, 5,
     "three or four steps with a trap: a rectangle's area from its fence, working back over "
     "three steps, money for the full boxes only",
     3, 4, 600, whole | fraction | decimal, 0, 4, "perimeter-area backwards-three boxes-sold"},
    {"arithmetic_reasoning", Family::middle, 1, "temperatures, elevations and ranges across zero",
     1, 2, 500, kWholeNeg, 100, 0, "temperature submarine range"},
    {"arithmetic_reasoning", Family::middle, 2,
     "percent off, a ratio of a total, a rate, change in dollars and cents", 2, 3, 500, kAllKinds,
     30, 0, "discount ratio-girls ratio-boys rate notebooks"},
    {"arithmetic_reasoning", Family::middle, 3,
     "a fraction of the rest, the score an average needs, the rest of a total by percents", 3, 4,
     800, kAllKinds, 30, 0, "fraction-of-rest average-needed bus-percent"},
    {"arithmetic_reasoning", Family::middle, 4,
     "a percent up then down, working backwards through fractions or a discount, an average "
     "with one more, a ratio that changes",
     3, 4, 400, kAllKinds, 30, 0,
     "up-down spent-backwards before-discount average-added ratio-change"},
    {"arithmetic_reasoning", Family::middle, 5,
     "average speed there and back, watering a drink down, work done together, ages, growth on "
     "growth",
     3, 4, 400, kAllKinds, 20, 0, "round-trip mixture work-together ages growth"},
};

// Verbal sections. Readers' word sections bound how rare their words are: an item's band is
// the SCOWL size level of its rarest key word (10 among the commonest thousand words ... 95
// rarest); minWordBand bounds the median band of a difficulty's items in a pack, maxWordBand
// every item. Following directions counts its directions as steps.
struct WordRow {
    const char* section;
    Family family;
    int difficulty;
    const char* meaning;
    int minSteps;
    int maxSteps;
    int minWordBand;
    int maxWordBand;
    const char* forms = nullptr; // space separated; none: every form
    bool closeKinds = false;
    bool meaningKinds = false;
    double fromGrade = 0; // a row for the family's grades from this one up
};

constexpr WordRow kWords[] = {
    // following_directions (OLSAT A-C): every direction is needed to pick the picture.
    {"following_directions", Family::primary, 1,
     "two places in a row of three: first, last, middle", 2, 2, 0, 0},
    {"following_directions", Family::primary, 2,
     "a row of three from a place and a neighbour (right after, next to)", 2, 2, 0, 0},
    {"following_directions", Family::primary, 3, "a row of four from three directions", 3, 3, 0, 0},
    {"following_directions", Family::primary, 4,
     "a row of four or five from three directions with between and not next to", 3, 3, 0, 0},
    {"following_directions", Family::primary, 5,
     "a row of four from three directions, at most one of them a place: between, not next to, "
     "somewhere before",
     3, 3, 0, 0},
    // antonyms (OLSAT D-F)
    {"antonyms", Family::elementary, 1, "opposites of everyday words", 1, 1, 10, 60},
    {"antonyms", Family::elementary, 2, "opposites of everyday words", 1, 1, 10, 60},
    {"antonyms", Family::elementary, 3, "opposites beside a tempting word of the same meaning", 1,
     1, 10, 70},
    {"antonyms", Family::elementary, 4, "opposites of school words", 1, 1, 20, 80},
    {"antonyms", Family::elementary, 5, "opposites of school words", 1, 1, 20, 80},
    {"antonyms", Family::middle, 1, "opposites of school words", 1, 1, 20, 95},
    {"antonyms", Family::middle, 2, "opposites of less common words", 1, 1, 20, 95},
    {"antonyms", Family::middle, 3, "opposites of less common words", 1, 1, 20, 95},
    {"antonyms", Family::middle, 4, "opposites of rare words", 1, 1, 20, 95},
    {"antonyms", Family::middle, 5, "opposites of rare words", 1, 1, 20, 95},
    // sentence_completion (readers). Lower difficulties take any one-blank sentence; the top
    // of each family asks for a clue the child must infer across clauses: a cause (because,
    // since, therefore, ", so") or a contrast (although, unlike, despite, ", yet"), and at
    // grades 6-8 difficulty 5 two blanks held by two clues, with pairs of words as choices.
    {"sentence_completion", Family::elementary, 1, "a word that names what the sentence shows", 1,
     1, 10, 55, "plain cause contrast"},
    {"sentence_completion", Family::elementary, 2, "a word that fits the sentence's facts", 1, 1,
     10, 55, "plain cause contrast"},
    {"sentence_completion", Family::elementary, 3, "a describing word from the sentence's clues", 1,
     1, 10, 60, "plain cause contrast"},
    {"sentence_completion", Family::elementary, 4,
     "a school word from the sentence's clues, beside wrong words of the same kind that fit the "
     "grammar",
     1, 2, 10, 70, "plain cause contrast"},
    {"sentence_completion", Family::elementary, 5,
     "a school word inferred from a cause or a contrast in another clause, beside the word that "
     "misreads the signal",
     2, 2, 10, 80, "cause contrast"},
    {"sentence_completion", Family::middle, 1, "a school word from the sentence's clues", 1, 2, 10,
     80, "plain cause contrast"},
    {"sentence_completion", Family::middle, 2, "a less common word from the sentence's clues", 1, 2,
     10, 80, "plain cause contrast"},
    {"sentence_completion", Family::middle, 3, "a less common word from the sentence's clues", 1, 2,
     10, 95, "plain cause contrast"},
    {"sentence_completion", Family::middle, 4,
     "a rare word inferred from a cause or a contrast (although, despite, rather than)", 2, 2, 20,
     95, "cause contrast"},
    {"sentence_completion", Family::middle, 5,
     "two blanks, each held by its own clue; only one pair of words fits both", 2, 2, 20, 95,
     "two_blank"},
    // verbal_analogies (readers). Sounds, babies and homes are for the bottom of grades 3-5
    // only; the top of that family and grades 6-8 ask for relations a child must name: what a
    // thing lacks, a person and a trait, a maker and the work, a group and its members, a
    // scientist and the subject, cause and effect, degree between rarer words, a whole and
    // its part.
    {"verbal_analogies", Family::elementary, 1, "a plain relation between everyday words", 1, 1, 10,
     60, "baby_of sound_of lives_in body_use opposite part_of used_to kind_of"},
    {"verbal_analogies", Family::elementary, 2, "a plain relation between everyday words", 1, 1, 10,
     60, "baby_of lives_in opposite part_of used_to kind_of works_in same_as"},
    {"verbal_analogies", Family::elementary, 3, "relations of parts, uses, kinds and materials", 1,
     1, 10, 70, "part_of used_to kind_of works_in uses made_of same_as more_than opposite"},
    {"verbal_analogies", Family::elementary, 4,
     "relations of tools, materials and degree, groups, wholes and their parts", 1, 1, 20, 80,
     "uses made_of more_than same_as group_of whole_part worker_product"},
    {"verbal_analogies", Family::elementary, 5,
     "relations to name: what a thing lacks, a person's trait, a maker's work, cause and effect", 1,
     1, 20, 80, "lacks trait worker_product cause_effect group_of studies whole_part"},
    {"verbal_analogies", Family::middle, 1, "relations of tools, materials, groups and makers", 1,
     1, 20, 95, "uses made_of same_as group_of whole_part worker_product lacks"},
    {"verbal_analogies", Family::middle, 2,
     "relations to name between school words: traits, makers, subjects of study", 1, 1, 20, 95,
     "group_of whole_part worker_product studies lacks trait cause_effect"},
    {"verbal_analogies", Family::middle, 3, "relations to name between less common words", 1, 1, 20,
     95, "lacks trait worker_product cause_effect group_of studies whole_part degree"},
    {"verbal_analogies", Family::middle, 4,
     "relations to name between rare words, degree among them", 1, 1, 20, 95,
     "lacks trait worker_product cause_effect group_of studies whole_part degree"},
    {"verbal_analogies", Family::middle, 5, "relations to name between the rarest words", 1, 1, 35,
     95, "lacks trait worker_product cause_effect group_of studies whole_part degree"},
    // logical_selection (OLSAT D-F). Half of the items ask what a thing always has, at every
    // difficulty alike; the other half compare five people in a chain of facts. The chain
    // climbs seven stages: told in order from one end and that end asked; the other end asked;
    // the facts told mixed up; said both ways ("taller" and "shorter"); second from an end; a
    // place beside two people the facts leave in either order; the middle, counted past such a
    // pair. Grade 3 climbs stages 1-5, grades 4-5 stages 2-6, grades 6-8 stages 3-7.
    {"logical_selection", Family::elementary, 1,
     "a chain told in order from one end, that end asked; or what a thing always has", 1, 1, 0, 0,
     "told_asked_end always_has"},
    {"logical_selection", Family::elementary, 2,
     "a chain told in order from one end, the other end asked; or what a thing always has", 1, 1, 0,
     0, "told_other_end always_has"},
    {"logical_selection", Family::elementary, 3,
     "a chain told mixed up, all said one way, an end asked; or what a thing always has", 1, 1, 0,
     0, "mixed_order always_has"},
    {"logical_selection", Family::elementary, 4,
     "a chain told mixed up, said both ways (taller and shorter), an end asked; or what a thing "
     "always has",
     1, 1, 0, 0, "both_wordings always_has"},
    {"logical_selection", Family::elementary, 5,
     "a chain told mixed up and both ways, second from an end asked; or what a thing always has", 1,
     1, 0, 0, "second_from_end always_has"},
    // grades 4-5
    {"logical_selection", Family::elementary, 1,
     "a chain told in order from one end, the other end asked; or what a thing always has", 1, 1, 0,
     0, "told_other_end always_has", false, false, 4},
    {"logical_selection", Family::elementary, 2,
     "a chain told mixed up, all said one way, an end asked; or what a thing always has", 1, 1, 0,
     0, "mixed_order always_has", false, false, 4},
    {"logical_selection", Family::elementary, 3,
     "a chain told mixed up, said both ways (taller and shorter), an end asked; or what a thing "
     "always has",
     1, 1, 0, 0, "both_wordings always_has", false, false, 4},
    {"logical_selection", Family::elementary, 4,
     "a chain told mixed up and both ways, second from an end asked; or what a thing always has", 1,
     1, 0, 0, "second_from_end always_has", false, false, 4},
    {"logical_selection", Family::elementary, 5,
     "two people left in either order; the place the facts fix beside them asked, never the "
     "middle counted past them; or what a thing always has",
     1, 1, 0, 0, "beside_open_pair always_has", false, false, 4},
    {"logical_selection", Family::middle, 1,
     "a chain told mixed up, all said one way, an end asked; or what a thing always has", 1, 1, 0,
     0, "mixed_order always_has"},
    {"logical_selection", Family::middle, 2,
     "a chain told mixed up, said both ways (taller and shorter), an end asked; or what a thing "
     "always has",
     1, 1, 0, 0, "both_wordings always_has"},
    {"logical_selection", Family::middle, 3,
     "a chain told mixed up and both ways, second from an end asked; or what a thing always has", 1,
     1, 0, 0, "second_from_end always_has"},
    {"logical_selection", Family::middle, 4,
     "two people left in either order; the place the facts fix beside them asked, never the "
     "middle counted past them; or what a thing always has",
     1, 1, 0, 0, "beside_open_pair always_has"},
    {"logical_selection", Family::middle, 5,
     "the middle place (third tallest), counted from an end past two people the facts leave in "
     "either order; or what a thing always has",
     1, 1, 0, 0, "middle_past_pair always_has"},
    // verbal_classification (readers). From the top of grades 3-5 every wrong choice is of a
    // close kind, one that shares the trait that first comes to mind.
    {"verbal_classification", Family::elementary, 1, "everyday kinds beside a near kind", 1, 1, 10,
     60},
    {"verbal_classification", Family::elementary, 2, "everyday kinds beside a near kind", 1, 1, 10,
     60},
    {"verbal_classification", Family::elementary, 3,
     "kinds beside a close kind: fruits and vegetables, birds and insects", 1, 1, 10, 70},
    {"verbal_classification", Family::elementary, 4,
     "finer kinds, from grade 4 beside a close kind: boats and aircraft, flowers and trees", 1, 1,
     20, 80},
    {"verbal_classification", Family::elementary, 5,
     "finer kinds beside a close kind that shares the first trait: mammals that live in water "
     "beside fish, bones beside organs, tools that cut beside things that fasten",
     1, 1, 35, 80, nullptr, true},
    {"verbal_classification", Family::middle, 1,
     "finer kinds beside a close kind: fish and reptiles, bones and organs", 1, 1, 20, 95, nullptr,
     true},
    {"verbal_classification", Family::middle, 2,
     "school kinds beside a close kind: units, metals and gems, planets", 1, 1, 35, 95, nullptr,
     true},
    {"verbal_classification", Family::middle, 3,
     "kinds told by meaning beside a close kind: speaking loudly or quietly, walking slowly or "
     "fast",
     1, 1, 35, 95, nullptr, true},
    {"verbal_classification", Family::middle, 4,
     "kinds told by meaning alone beside the same idea another way: ways of looking, speaking or "
     "moving, words of degree",
     1, 1, 35, 95, nullptr, true, true},
    {"verbal_classification", Family::middle, 5,
     "rare words of degree beside the same idea in another degree (livid beside peeved)", 1, 1, 35,
     95, nullptr, true, true},
};

// Nonverbal sections (NNAT). Rules: changes along the rows plus changes down the columns of a
// box; directions a design changes in (1: stripes one way, 2: both ways); folds made, or a flip
// over a straight (1) or slanted (2) line. Parts: pictures in the box; colours of the design;
// holes punched or pieces of the flipped figure. Upper levels add a rule or a part at the top.
struct FigureRow {
    const char* section;
    Family family;
    int difficulty;
    const char* meaning;
    int minRules;
    int maxRules;
    int minParts;
    unsigned boxKinds = 0; // nonverbal boxes: the kinds of rule allowed
    int turns = 0;         // pattern boxes: 1 pictures turn step by step, 2 by two angles
};

constexpr unsigned kChangesOrOverlay = boxChanges | boxOverlay;
constexpr unsigned kOverlays = boxOverlay | boxOverlayXor;

constexpr FigureRow kFigures[] = {
    {"pattern_completion", Family::primary, 1, "wide stripes one way in two colours", 1, 1, 2},
    {"pattern_completion", Family::primary, 2, "stripes of three bands, or big checks", 1, 2, 2},
    {"pattern_completion", Family::primary, 3, "slanted stripes, waves, checks or rows of shapes",
     1, 2, 2},
    {"pattern_completion", Family::primary, 4, "a ground with shapes on it, changing both ways", 2,
     2, 2},
    {"pattern_completion", Family::primary, 5,
     "shapes that change by row and by column on a ground of three colours", 2, 2, 3},
    {"pattern_completion", Family::elementary, 1, "wide stripes one way in two colours", 1, 1, 2},
    {"pattern_completion", Family::elementary, 2, "stripes of three bands, or big checks", 1, 2, 2},
    {"pattern_completion", Family::elementary, 3,
     "slanted stripes, waves, checks or rows of shapes", 1, 2, 2},
    {"pattern_completion", Family::elementary, 4,
     "a ground of three colours with shapes that turn by row, small steps", 2, 2, 4},
    {"pattern_completion", Family::elementary, 5,
     "every colour at once: three-colour ground, shapes changing by row and column, near misses "
     "a step off",
     2, 2, 4},
    {"pattern_completion", Family::middle, 1,
     "a three-colour ground of checks, waves or slanted bands with shapes on top", 2, 2, 3},
    {"pattern_completion", Family::middle, 2,
     "a three-colour ground with shapes that turn by row, small tiles", 2, 2, 4},
    {"pattern_completion", Family::middle, 3,
     "every colour at once: shapes changing by row and column on smaller tiles", 2, 2, 4},
    {"pattern_completion", Family::middle, 4,
     "every colour at once on still smaller tiles, near misses half a band off", 2, 2, 4},
    {"pattern_completion", Family::middle, 5,
     "the finest tiles: every colour, shapes changing both ways, near misses half a band off", 2, 2,
     4},
    {"reasoning_by_analogy", Family::primary, 1, "one change along, one down, in a 2 × 2 box", 2, 2,
     4, boxChanges},
    {"reasoning_by_analogy", Family::primary, 2, "one change along, one down", 2, 2, 4, boxChanges},
    {"reasoning_by_analogy", Family::primary, 3, "one change along, one down, turns and counts", 2,
     2, 4, boxChanges},
    {"reasoning_by_analogy", Family::primary, 4, "two changes along, one down, in a 2 × 3 box", 3,
     3, 6, boxChanges},
    {"reasoning_by_analogy", Family::primary, 5, "two changes along, one down, in a 2 × 3 box", 3,
     3, 6, boxChanges},
    {"reasoning_by_analogy", Family::elementary, 1, "one change along, one down, in a 2 × 3 box", 2,
     2, 6, boxChanges},
    {"reasoning_by_analogy", Family::elementary, 2, "one change along, one down", 2, 2, 6,
     boxChanges},
    {"reasoning_by_analogy", Family::elementary, 3, "one change along, one down, turns and dots", 2,
     2, 6, boxChanges},
    {"reasoning_by_analogy", Family::elementary, 4, "two changes along, one down", 3, 3, 6,
     boxChanges},
    {"reasoning_by_analogy", Family::elementary, 5,
     "two changes along and two down at once; grades 5-6 also two pictures laid over each other", 2,
     4, 6, kChangesOrOverlay},
    {"reasoning_by_analogy", Family::middle, 1, "two changes along, one down, turns and dots", 3, 3,
     6, boxChanges},
    {"reasoning_by_analogy", Family::middle, 2, "two changes along and two down at once", 4, 4, 6,
     boxChanges},
    {"reasoning_by_analogy", Family::middle, 3,
     "two along and two down among eighth turns and jumping dots, or two pictures laid over each "
     "other",
     2, 4, 6, kChangesOrOverlay},
    {"reasoning_by_analogy", Family::middle, 4,
     "the third picture of a row is the first two laid over each other, or only the lines they "
     "do not share",
     2, 3, 6, kOverlays},
    {"reasoning_by_analogy", Family::middle, 5,
     "only the lines the first two pictures do not share; near misses keep a shared line or lose "
     "one",
     3, 3, 6, boxOverlayXor},
    {"serial_reasoning", Family::primary, 1, "a step along the rows and one down the columns", 2, 2,
     9, boxChanges},
    {"serial_reasoning", Family::primary, 2, "a step along, one down, with turns", 2, 2, 9,
     boxChanges},
    {"serial_reasoning", Family::primary, 3, "a step along, one down, with dots moving around", 2,
     2, 9, boxChanges},
    {"serial_reasoning", Family::primary, 4, "two steps along the rows, one down", 3, 3, 9,
     boxChanges},
    {"serial_reasoning", Family::primary, 5, "two steps along the rows, one down", 3, 3, 9,
     boxChanges},
    {"serial_reasoning", Family::elementary, 1, "a step along the rows and one down the columns", 2,
     2, 9, boxChanges},
    {"serial_reasoning", Family::elementary, 2, "a step along, one down, with turns", 2, 2, 9,
     boxChanges},
    {"serial_reasoning", Family::elementary, 3, "a step along, one down, with dots moving around",
     2, 2, 9, boxChanges},
    {"serial_reasoning", Family::elementary, 4, "two steps along the rows, one down", 3, 3, 9,
     boxChanges},
    {"serial_reasoning", Family::elementary, 5,
     "two steps along and two down at once; grades 5-6 also pictures laid over each other along "
     "the rows and down the columns",
     3, 4, 9, kChangesOrOverlay},
    {"serial_reasoning", Family::middle, 1, "two steps along the rows, one down, turns and dots", 3,
     3, 9, boxChanges},
    {"serial_reasoning", Family::middle, 2, "two steps along and two down at once", 4, 4, 9,
     boxChanges},
    {"serial_reasoning", Family::middle, 3,
     "two along and two down among eighth turns and jumping dots, or pictures laid over each "
     "other both ways",
     3, 4, 9, kChangesOrOverlay},
    {"serial_reasoning", Family::middle, 4,
     "pictures laid over each other along the rows and down the columns, or only the lines they "
     "do not share",
     3, 4, 9, kOverlays},
    {"serial_reasoning", Family::middle, 5,
     "only the lines two pictures do not share, both ways at once; near misses one line off", 4, 4,
     9, boxOverlayXor},
    {"spatial_visualization", Family::primary, 1, "one fold, one hole; or a flip of two parts", 1,
     3, 1},
    {"spatial_visualization", Family::primary, 2, "two folds; or a flip of three parts", 1, 3, 1},
    {"spatial_visualization", Family::primary, 3, "two folds, two holes; or a flip across", 1, 3,
     2},
    {"spatial_visualization", Family::primary, 4, "three folds; or a flip of three parts", 1, 3, 2},
    {"spatial_visualization", Family::primary, 5, "three folds, three holes; or a flip of three", 1,
     3, 3},
    {"spatial_visualization", Family::elementary, 1, "two folds, one hole; or a flip of two parts",
     1, 3, 1},
    {"spatial_visualization", Family::elementary, 2, "two or three folds; or a flip of three parts",
     1, 3, 2},
    {"spatial_visualization", Family::elementary, 3, "three folds; or a flip across", 1, 3, 2},
    {"spatial_visualization", Family::elementary, 4,
     "three folds, three holes; or a flip over a slanted line", 2, 3, 3},
    {"spatial_visualization", Family::elementary, 5,
     "three folds, three holes; or a flip of four parts over a slanted line", 2, 3, 3},
    // Figure sections of the reasoning tests. Rules: for an analogy (figure_matrices,
    // figural_analogies) the ways the top picture changes; for a classification the ways the top
    // pictures differ, which a child must look past to see what they share; for a series the ways
    // the pictures change along the row; for a pattern box the ways its pictures vary over rows
    // and columns; for paper folding the folds. Parts: the pictures shown (the holes punched for
    // paper folding).
    {"figure_matrices", Family::primary, 1, "one change: colour, shape or size", 1, 1, 3},
    {"figure_matrices", Family::primary, 2, "one change, which may be a turn", 1, 1, 3},
    {"figure_matrices", Family::primary, 3, "two changes at once", 2, 2, 3},
    {"figure_matrices", Family::primary, 4, "two changes among turns, counts and fillings", 2, 2,
     3},
    {"figure_matrices", Family::primary, 5, "two or three changes at once, kept track of together",
     2, 3, 3},
    {"figure_matrices", Family::elementary, 1, "two changes at once: colour, shape, size, filling",
     2, 2, 3},
    {"figure_matrices", Family::elementary, 2, "two changes, one of them may be a turn", 2, 2, 3},
    {"figure_matrices", Family::elementary, 3, "two changes among turns, counts and marks inside",
     2, 2, 3},
    {"figure_matrices", Family::elementary, 4, "three changes at once", 3, 3, 3},
    {"figure_matrices", Family::elementary, 5, "three changes among turns, counts and marks inside",
     3, 3, 3},
    {"figure_matrices", Family::middle, 1, "two changes at once", 2, 2, 3},
    {"figure_matrices", Family::middle, 2, "three changes, one may be a turn", 3, 3, 3},
    {"figure_matrices", Family::middle, 3, "three changes among turns, counts and marks inside", 3,
     3, 3},
    {"figure_matrices", Family::middle, 4, "three changes, near misses one change short", 3, 3, 3},
    {"figure_matrices", Family::middle, 5, "four changes at once, each carried over", 4, 4, 3},
    {"figural_analogies", Family::primary, 1, "one change: colour, shape or size", 1, 1, 3},
    {"figural_analogies", Family::primary, 2, "one change, which may be a turn", 1, 1, 3},
    {"figural_analogies", Family::primary, 3, "two changes at once", 2, 2, 3},
    {"figural_analogies", Family::primary, 4, "two changes among turns, counts and fillings", 2, 2,
     3},
    {"figural_analogies", Family::primary, 5,
     "two or three changes at once, kept track of together", 2, 3, 3},
    {"figural_analogies", Family::elementary, 1,
     "two changes at once: colour, shape, size, filling", 2, 2, 3},
    {"figural_analogies", Family::elementary, 2, "two changes, one of them may be a turn", 2, 2, 3},
    {"figural_analogies", Family::elementary, 3, "two changes among turns, counts and marks inside",
     2, 2, 3},
    {"figural_analogies", Family::elementary, 4, "three changes at once", 3, 3, 3},
    {"figural_analogies", Family::elementary, 5,
     "three changes among turns, counts and marks inside", 3, 3, 3},
    {"figural_analogies", Family::middle, 1, "two changes at once", 2, 2, 3},
    {"figural_analogies", Family::middle, 2, "three changes, one may be a turn", 3, 3, 3},
    {"figural_analogies", Family::middle, 3, "three changes among turns, counts and marks inside",
     3, 3, 3},
    {"figural_analogies", Family::middle, 4, "three changes, near misses one change short", 3, 3,
     3},
    {"figural_analogies", Family::middle, 5, "four changes at once, each carried over", 4, 4, 3},
    {"figural_series", Family::primary, 1, "one thing changes along three pictures", 1, 1, 3},
    {"figural_series", Family::primary, 2, "one thing changes: a turn, a count or a colour", 1, 1,
     3},
    {"figural_series", Family::primary, 3, "two things change at once along four pictures", 2, 2,
     4},
    {"figural_series", Family::primary, 4, "two things change, one in a cycle of three", 2, 2, 4},
    {"figural_series", Family::primary, 5, "three things change at once", 3, 3, 4},
    {"figural_series", Family::elementary, 1, "two things change at once along four pictures", 2, 2,
     4},
    {"figural_series", Family::elementary, 2, "two things change, one of them a turn or a count", 2,
     2, 4},
    {"figural_series", Family::elementary, 3, "two things change, a dot moving around", 2, 2, 4},
    {"figural_series", Family::elementary, 4, "three things change at once", 3, 3, 4},
    {"figural_series", Family::elementary, 5, "three things change in cycles of two and three", 3,
     3, 4},
    {"figural_series", Family::middle, 1, "two things change at once", 2, 2, 4},
    {"figural_series", Family::middle, 2, "three things change at once", 3, 3, 4},
    {"figural_series", Family::middle, 3, "three things change, a dot moving around", 3, 3, 4},
    {"figural_series", Family::middle, 4, "three things change in cycles of two and three", 3, 3,
     4},
    {"figural_series", Family::middle, 5, "four things change at once, each on its own cycle", 4, 4,
     4},
    // Pattern boxes, counted in things that change over the box. A 2 × 2 box keeps one thing
    // down each column and changes one along the row, two at once at the top of grades K-2 (the
    // big shape becomes a small copy and turns). From grade 3 the box is 3 × 3 and every value
    // shows once per row and column; the top of grades 3-5 turns its pictures step by step;
    // grades 6-8 hold four things from their middle and turn the pictures at the top, by two
    // angles (along rows and down columns) at the very top.
    {"pattern_matrix", Family::primary, 1, "one thing follows the rows, one the columns", 2, 2, 3},
    {"pattern_matrix", Family::primary, 2, "one thing follows the rows, one the columns", 2, 2, 3},
    {"pattern_matrix", Family::primary, 3,
     "readers: a 3 × 3 box where each row holds every value once", 2, 2, 3},
    {"pattern_matrix", Family::primary, 4,
     "two things change at once along the row, a third down the column", 3, 3, 3},
    {"pattern_matrix", Family::primary, 5,
     "two things change at once along the row (a turn among them), a third down the column", 3, 3,
     3, 0, 1},
    {"pattern_matrix", Family::elementary, 1, "a 3 × 3 box where each row holds every value once",
     2, 2, 8},
    {"pattern_matrix", Family::elementary, 2, "each row holds every value once", 2, 2, 8},
    {"pattern_matrix", Family::elementary, 3, "each row holds every value once, finer values", 2, 2,
     8},
    {"pattern_matrix", Family::elementary, 4, "three things at once, rows and two slants", 3, 3, 8},
    {"pattern_matrix", Family::elementary, 5,
     "three things at once, one of them a turn step by step", 3, 3, 8, 0, 1},
    {"pattern_matrix", Family::middle, 1,
     "a 3 × 3 box where each row holds every value once and a third thing moves diagonally, "
     "among shapes, colours and sizes",
     3, 3, 8},
    {"pattern_matrix", Family::middle, 2,
     "a third thing moving diagonally, fillings and counts among them", 3, 3, 8},
    {"pattern_matrix", Family::middle, 3,
     "four things at once: kept along rows, kept down columns and on both slants", 4, 4, 8},
    {"pattern_matrix", Family::middle, 4,
     "four things at once, one of them a turn by one angle from picture to picture", 4, 4, 8, 0, 1},
    {"pattern_matrix", Family::middle, 5,
     "four things at once, one a turn by one angle along rows and another down columns", 4, 4, 8, 0,
     2},
};

// Paper folding (CogAT, CCAT), measured on the sheet folded again: folds made, holes punched,
// folds along a slanted line (a slanted fold or a corner folded in), and at the top holes that
// pass through different numbers of layers, so some open into more copies than others. Each
// family's easiest items fold and punch as much as the family before does in the middle.
struct FoldRow {
    Family family;
    int difficulty;
    const char* meaning;
    int minFolds;
    int maxFolds;
    int minHoles;
    int maxHoles;
    int minSlanted;
    bool uneven;
};

constexpr FoldRow kFolding[] = {
    {Family::primary, 1, "one fold, one hole", 1, 1, 1, 1, 0, false},
    {Family::primary, 2, "one or two folds, one hole", 1, 2, 1, 1, 0, false},
    {Family::primary, 3, "two folds, one or two holes", 2, 2, 1, 2, 0, false},
    {Family::primary, 4, "two or three folds, two holes", 2, 3, 2, 2, 0, false},
    {Family::primary, 5, "two or three folds, two or three holes, a slant", 2, 3, 2, 3, 1, false},
    {Family::elementary, 1, "two folds, one or two holes", 2, 2, 1, 2, 0, false},
    {Family::elementary, 2, "two folds, two holes", 2, 2, 2, 2, 0, false},
    {Family::elementary, 3, "two or three folds, two or three holes", 2, 3, 2, 3, 0, false},
    {Family::elementary, 4, "three folds, two or three holes, a slanted or corner fold", 3, 3, 2, 3,
     1, false},
    {Family::elementary, 5, "three folds, three holes, a slanted or corner fold", 3, 3, 3, 3, 1,
     false},
    {Family::middle, 1, "two folds, two holes", 2, 2, 2, 2, 0, false},
    {Family::middle, 2, "three folds, two holes", 3, 3, 2, 2, 0, false},
    {Family::middle, 3, "three folds, three holes", 3, 3, 3, 3, 0, false},
    {Family::middle, 4, "three folds, three holes, a slanted or corner fold", 3, 3, 3, 3, 1, false},
    {Family::middle, 5,
     "three folds with a slanted or corner fold, three holes through different numbers of "
     "layers: some open into many copies, some into few",
     3, 3, 3, 3, 1, true},
};

// Spatial visualization (NNAT) for grades 7-8: two questions in five flip a figure (rules: 1, or
// 2 over a slanted line; parts: the figure's parts), the others fold and punch paper, measured
// as paper folding is. From the middle up the folds take a slanted or corner one and the holes
// pass through different numbers of layers; the top adds a fourth hole, then a fourth fold,
// past the three folds and three holes of grades 5-6.
struct SpatialRow {
    int difficulty;
    const char* meaning;
    int minRules;
    int maxRules;
    int minParts; // flip parts and holes punched
    int maxHoles;
    int minFolds;
    int maxFolds;
    int minSlanted;
    bool uneven;
};

constexpr SpatialRow kSpatialMiddle[] = {
    {1, "three folds, two or three holes; or a flip of three parts", 1, 3, 2, 3, 3, 3, 0, false},
    {2, "three folds with a slanted or corner one, three holes; or a flip over a slanted line", 2,
     3, 3, 3, 3, 3, 1, false},
    {3,
     "three folds with a slanted or corner one, three holes through different numbers of "
     "layers; or a flip of four parts on a slant",
     2, 3, 3, 3, 3, 3, 1, true},
    {4,
     "three folds with a slanted or corner one, four holes through different numbers of layers; "
     "or a flip of four parts on a slant",
     2, 3, 4, 4, 3, 3, 1, true},
    {5,
     "four folds with a slanted or corner one, four holes through different numbers of layers; "
     "or a flip of four parts on a slant",
     2, 3, 4, 4, 4, 4, 1, true},
};

// Figure classification (CogAT, CCAT) and figural classification (OLSAT). Rules: the ways the
// top pictures differ, which a child must look past to see what they share. Rank: how subtle
// the shared trait that sets the answer apart is. Young children find a plain trait; from the
// middle of grades 3-5 and of grades 6-8 only a subtle one sets the answer apart, the wrong
// choices alike with the top pictures in every plain way.
struct ClassifyRow {
    Family family;
    int difficulty;
    const char* meaning;
    int minRules;
    int maxRules;
    int minRank;
    int maxRank;
};

constexpr ClassifyRow kClassifying[] = {
    {Family::primary, 1, "same shape or colour; one other thing differs", 1, 1, 0, kPlainTrait},
    {Family::primary, 2, "a shared shape, colour or size; two things differ", 2, 2, 0, kPlainTrait},
    {Family::primary, 3, "a shared count or filling; two things differ", 2, 2, 0, kPlainTrait},
    {Family::primary, 4,
     "a shared size, count, mark inside or direction; two or three things differ", 2, 3, 0,
     kPlainTrait},
    {Family::primary, 5,
     "a shared size, count, mark inside or direction; two or three things differ", 2, 3, 0,
     kPlainTrait},
    {Family::elementary, 1, "a shared shape or colour; two things differ", 2, 2, 0, 0},
    {Family::elementary, 2, "a shared trait; two things differ", 2, 2, 0, 0},
    {Family::elementary, 3, "a shared count or filling seen past three differences", 3, 3, 0, 0},
    {Family::elementary, 4,
     "a subtle shared trait (an odd or even count, as many copies as sides, a mark inside like "
     "its outline) seen past three differences",
     3, 3, kSubtleTrait, 0},
    {Family::elementary, 5,
     "a subtle shared trait seen past three differences, every wrong choice alike with the top "
     "in every plain way",
     3, 3, kSubtleTrait, 0},
    {Family::middle, 1, "a shared trait seen past three differences", 3, 3, 0, 0},
    {Family::middle, 2, "a shared count or filling seen past three differences", 3, 3, 0, 0},
    {Family::middle, 3,
     "a subtle shared trait (an odd or even count, as many copies as sides, a mark inside like "
     "its outline) seen past three differences",
     3, 3, kSubtleTrait, 0},
    {Family::middle, 4, "a subtle shared trait seen past three or four differences", 3, 4,
     kSubtleTrait, 0},
    {Family::middle, 5, "a subtle shared trait seen past four differences", 4, 4, kSubtleTrait, 0},
};

std::vector<Bounds> build() {
    std::vector<Bounds> out;
    for (const Row& r : kNumbers) {
        Bounds b;
        b.section = r.section;
        b.family = r.family;
        b.difficulty = r.difficulty;
        b.meaning = r.meaning;
        b.minSteps = r.minSteps;
        b.maxSteps = r.maxSteps;
        b.maxNumber = r.maxNumber;
        b.kinds = r.kinds;
        b.notWholePercent = r.notWholePercent;
        b.fromGrade = r.fromGrade;
        std::istringstream words(r.stories);
        for (std::string w; words >> w;)
            b.stories.push_back(w);
        out.push_back(b);
    }
    for (const WordRow& r : kWords) {
        Bounds b;
        b.section = r.section;
        b.family = r.family;
        b.difficulty = r.difficulty;
        b.meaning = r.meaning;
        b.minSteps = r.minSteps;
        b.maxSteps = r.maxSteps;
        b.minWordBand = r.minWordBand;
        b.maxWordBand = r.maxWordBand;
        for (std::string rest = r.forms ? r.forms : ""; !rest.empty();) {
            const auto space = rest.find(' ');
            if (space != 0)
                b.forms.push_back(rest.substr(0, space));
            rest = space == std::string::npos ? "" : rest.substr(space + 1);
        }
        b.closeKinds = r.closeKinds;
        b.meaningKinds = r.meaningKinds;
        b.fromGrade = r.fromGrade;
        out.push_back(b);
    }
    for (const FigureRow& r : kFigures) {
        Bounds b;
        b.section = r.section;
        b.family = r.family;
        b.difficulty = r.difficulty;
        b.meaning = r.meaning;
        b.minSteps = r.minRules;
        b.maxSteps = r.maxRules;
        b.minParts = r.minParts;
        b.boxKinds = r.boxKinds;
        b.turns = r.turns > 0;
        b.unevenTurns = r.turns > 1;
        out.push_back(b);
    }
    for (const FoldRow& r : kFolding) {
        Bounds b;
        b.section = "paper_folding";
        b.family = r.family;
        b.difficulty = r.difficulty;
        b.meaning = r.meaning;
        b.minSteps = r.minFolds;
        b.maxSteps = r.maxFolds;
        b.minParts = r.minHoles;
        b.maxParts = r.maxHoles;
        b.minSlantedFolds = r.minSlanted;
        b.unevenLayers = r.uneven;
        out.push_back(b);
    }
    for (const SpatialRow& r : kSpatialMiddle) {
        Bounds b;
        b.section = "spatial_visualization";
        b.family = Family::middle;
        b.difficulty = r.difficulty;
        b.meaning = r.meaning;
        b.minSteps = r.minRules;
        b.maxSteps = r.maxRules;
        b.minParts = r.minParts;
        b.maxParts = r.maxHoles;
        b.minFolds = r.minFolds;
        b.maxFolds = r.maxFolds;
        b.minSlantedFolds = r.minSlanted;
        b.unevenLayers = r.uneven;
        out.push_back(b);
    }
    for (const char* section : {"figure_classification", "figural_classification"})
        for (const ClassifyRow& r : kClassifying) {
            Bounds b;
            b.section = section;
            b.family = r.family;
            b.difficulty = r.difficulty;
            b.meaning = r.meaning;
            b.minSteps = r.minRules;
            b.maxSteps = r.maxRules;
            b.minParts = 3; // the top pictures
            b.minTraitRank = r.minRank;
            b.maxTraitRank = r.maxRank;
            out.push_back(b);
        }
    return out;
}

} // namespace

Family familyOfGrade(double grade) {
    return grade < 3 ? Family::primary : grade < 6 ? Family::elementary : Family::middle;
}

Family familyOf(const PackContext& pack) {
    return familyOfGrade(kit::gradeOf(pack));
}

const char* familyName(Family family) {
    switch (family) {
    case Family::primary:
        return "primary";
    case Family::elementary:
        return "elementary";
    case Family::middle:
        return "middle";
    }
    return "";
}

const std::vector<std::string>& chainStageForms() {
    static const std::vector<std::string> forms{
        "told_asked_end",  "told_other_end",   "mixed_order",     "both_wordings",
        "second_from_end", "beside_open_pair", "middle_past_pair"};
    return forms;
}

int chainStageOf(const std::string& form) {
    const auto& all = chainStageForms();
    const auto it = std::find(all.begin(), all.end(), form);
    return it == all.end() ? 0 : static_cast<int>(it - all.begin()) + 1;
}

const std::vector<Bounds>& table() {
    static const std::vector<Bounds> all = build();
    return all;
}

const Bounds* boundsFor(const std::string& section, Family family, int difficulty, double grade) {
    const Bounds* best = nullptr;
    for (const Bounds& b : table()) {
        if (b.section != section || b.family != family || b.difficulty != difficulty)
            continue;
        const bool fits = grade < 0 ? b.fromGrade == 0 : b.fromGrade <= grade;
        if (fits && (!best || b.fromGrade > best->fromGrade))
            best = &b;
    }
    return best;
}

const Bounds* boundsFor(const std::string& section, const PackContext& pack, int difficulty) {
    return boundsFor(section, familyOf(pack), difficulty, kit::gradeOf(pack));
}

} // namespace qv::gen::difficulty
