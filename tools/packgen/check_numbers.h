#pragma once
// Rules over the quantitative sections: each item's numbers stay within what the difficulty
// model allows for its level family and difficulty (number kinds, size, steps of reasoning);
// analogies and inference rows are worked out again from the numbers shown; a section holds
// enough different questions, and packs two or more grades apart share none.

#include "tools/packgen/check_words.h"

#include <optional>
#include <string>
#include <vector>

namespace qv::packgen {

// The kinds of number a text shows, as difficulty::NumberKind bits, and the largest magnitude.
struct NumbersShown {
    unsigned kinds = 0;
    double largest = 0;
};
NumbersShown numbersIn(const std::string& text);

// Binary operations in an expression: "(3 + 4) × 2" has two; a leading or bracketed minus
// sign is part of its number.
int operationsIn(const std::string& expr);

// The steps of reasoning a series asks for: 1 for a constant step or ratio, 2 for any rule the
// checker knows of two parts, 0 when no known rule fits.
int seriesSteps(const std::vector<double>& terms);

// What makes two quantitative items the same question: the numbers shown and the answer.
std::string numberQuestion(const Json& item);

// A number grid's hardest items ({"kind":"grid2"}), read from the stem: every rule a child
// could read along the rows alone or down the columns alone is tried with each choice in the
// question mark's place (a number left out of the grid may be anything); "" when the keyed
// choice fits some rule, no other choice fits any, and no rule of one step gives the key.
std::string checkTwoRuleGrid(const Json& item);
// The same reading for a grid of any rule ({"kind":"grid"}): "" when the keyed choice fits some
// rule read along the rows or down the columns and no other choice fits any.
std::string checkReadGrid(const Json& item);

// The answer of a written number puzzle worked out from its stem alone: its equations
// ("● × 3 + 5 = 20.   ■ − ● = 4.   ■ × 2 − ● = ?", "Two thirds of ? = 14") read and solved as
// a linear system; none, with `why` set, when the stem cannot be read or its equations have no
// single solution.
std::optional<double> solvePuzzleStem(const std::string& stem, std::string& why);
// "" when exactly one choice shows the stem's solution and it is the keyed one.
std::string checkPuzzleStem(const Json& item);
// The operations a written puzzle's stem asks a child to undo or carry out, counted over all
// its equations: each +, −, × and ÷ is one, and a fraction or percent "of" a number is two (a
// part, then the whole).
int puzzleStemSteps(const std::string& stem);

// A word problem of arithmetic reasoning read from its wording: which kind of story it is, the
// numbers it gives, the steps a child chains and the answer they come to, worked out by the
// checker's own reading of that kind of story; none, with `why` set, when no kind of story
// the checker knows (or more than one) reads it.
struct SolvedStory {
    std::string shape;
    std::vector<double> numbers;
    int steps = 0;
    double answer = 0;
};
std::optional<SolvedStory> solveStory(const std::string& stem, std::string& why);
// "" when exactly one choice shows the story's answer and it is the keyed one.
std::string checkStory(const Json& item);

WordReport checkNumbers(const PackView& pack);
WordReport checkNumbersAcrossPacks(const std::vector<PackView>& packs);

} // namespace qv::packgen
