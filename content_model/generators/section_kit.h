#pragma once
// Shared pieces of the verbal and quantitative section generators: how a level's grade picks a
// slice of a word or question table, how choices are lettered and ordered, and how an item is
// assembled.

#include "content_model/generators/generator.h"
#include "content_model/generators/rng.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::gen::kit {

// The school grade a level is meant for, kindergarten as 0 (OLSAT E spans grades 4 and 5).
double gradeOf(const PackContext& pack);

// Where a level sits among the levels that share a table: 0 for the youngest (grade 3 for
// readers, kindergarten otherwise), 1 for the oldest.
double levelFraction(const PackContext& pack);

// A slice [begin, end) of a table of n questions sorted from easy to hard. The five
// difficulties of one level take five disjoint, consecutive slices; older levels start further
// down the table, so vocabulary and numbers grow with the level.
struct Slice {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
};
Slice sliceFor(std::size_t n, const PackContext& pack, int difficulty);

// Index of the question a seed picks within a slice: consecutive seeds walk through the whole
// slice before any question repeats.
std::size_t pickIn(const Slice& s, std::uint64_t seed);

// A second, independent generator for everything else a seed decides (choice order, distractors).
Rng rngFor(std::uint64_t seed, const std::string& key);

std::string letter(std::size_t index);

// The text with its first letter made a capital.
std::string capitalized(std::string text);

// "{text} That is answer X."
std::string explain(const std::string& text, const std::string& answerLetter);

struct ChoiceSpec {
    std::string text;  // empty: picture only
    std::string image; // empty: text only
};

// The item skeleton: subtest, battery, difficulty and level, no choices yet.
Item startItem(const PackContext& pack, const std::string& key, Battery battery, int difficulty,
               std::vector<std::string> skills);

// Puts the right choice at a random position among the wrong ones, letters them A, B, C...,
// sets the answer and returns its letter.
std::string placeChoices(Item& item, const ChoiceSpec& right, const std::vector<ChoiceSpec>& wrong,
                         Rng& rng);

// The numbers a quantitative section may use: CogAT's are quantitative, OLSAT's nonverbal.
Battery numberBattery(const PackContext& pack);

// "2, 4, 6" from a list of whole numbers.
std::string joinNumbers(const std::vector<int>& values, const std::string& separator = ", ");
std::string joinWords(const std::vector<std::string>& words, const std::string& separator = ", ");

// Up to count distinct numbers near the answer, never equal to it and never below zero,
// preferring the given near misses first.
std::vector<int> numberDistractors(int answer, std::vector<int> nearMisses, std::size_t count,
                                   Rng& rng);

std::vector<ChoiceSpec> asTextChoices(const std::vector<std::string>& texts);
std::vector<ChoiceSpec> asNumberChoices(const std::vector<int>& values);

} // namespace qv::gen::kit
