#pragma once
// Shared pieces of the verbal and quantitative section generators: how a level's grade picks a
// slice of a word or question table, how choices are lettered and ordered, and how an item is
// assembled.

#include "content_model/generators/answer_rule.h"
#include "content_model/generators/generator.h"
#include "content_model/generators/rng.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::gen::kit {

// The school grade a level is meant for, kindergarten as 0 (OLSAT E spans grades 4 and 5).
double gradeOf(const PackContext& pack);

// Where a level sits among the levels that share a table: 0 for the youngest (grade 3 for
// readers, kindergarten otherwise), 1 for the oldest.
double levelFraction(const PackContext& pack);

// A slice [begin, end) of a table of n questions sorted from easy to hard. The five
// difficulties of one level take five disjoint slices, evenly spaced (touching on a short
// table); older levels start further down the table, so vocabulary and numbers grow with the
// level.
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
    Json value;        // what the choice shows, for the rule's "values"; null: its text
};

// The item skeleton: subtest, battery, difficulty and level, no choices yet.
Item startItem(const PackContext& pack, const std::string& key, Battery battery, int difficulty,
               std::vector<std::string> skills);

// Puts the right choice at a random position among the wrong ones, letters them A, B, C...,
// sets the answer and returns its letter. values, when given, receives each choice's value in
// choice order.
std::string placeChoices(Item& item, const ChoiceSpec& right, const std::vector<ChoiceSpec>& wrong,
                         Rng& rng, Json* values = nullptr);

// The numbers a quantitative section may use: CogAT's are quantitative, OLSAT's nonverbal.
Battery numberBattery(const PackContext& pack);

// "2, 4, 6" from a list of whole numbers.
std::string joinNumbers(const std::vector<int>& values, const std::string& separator = ", ");
std::string joinWords(const std::vector<std::string>& words, const std::string& separator = ", ");

// Up to count distinct numbers near the answer, never equal to it and never below minimum,
// preferring the given near misses first.
std::vector<int> numberDistractors(int answer, std::vector<int> nearMisses, std::size_t count,
                                   Rng& rng, int minimum = 0);

// The word rule of answer_rule.h for an item whose choices are placed: the right choice's text
// is key; details (what the word was asked about) are added for people reading the pack.
Json wordRuleFor(const Item& item, const std::string& key, const Json& details = Json::object());
// The number rule of answer_rule.h: the choice whose value equals expr.
Json numberRuleFor(const Item& item, const std::string& expr, const std::vector<double>& values,
                   const Json& details = Json::object());

// Shuffles candidates in an order fixed by the section, level and difficulty, then takes the
// one the seed picks: consecutive seeds give different questions until the list runs out.
template <typename T>
const T& pickCandidate(std::vector<T>& candidates, const PackContext& pack, const std::string& key,
                       int difficulty, std::uint64_t seed) {
    Rng order(Rng::mix(static_cast<std::uint64_t>(difficulty), key + "/" + pack.level));
    if (candidates.empty())
        throw std::logic_error("No " + key + " questions for level " + pack.level +
                               " at difficulty " + std::to_string(difficulty));
    order.shuffle(candidates);
    return candidates[seed % candidates.size()];
}

// The biggest group a young child of the level counts: 10 in kindergarten, 12 and 14 later.
int youngMost(const PackContext& pack);

// Small things a young child counts in pictures.
const std::vector<std::string>& countables();

// Picture choices of groups to count: one picture of n copies of object per value.
std::vector<ChoiceSpec> countChoices(const std::string& object, const std::vector<int>& values,
                                     std::vector<Picture>& pictures);

// Adds a picture to the list unless one of that name is already there; returns its name.
std::string keep(std::vector<Picture>& pictures, const Picture& picture);

std::vector<ChoiceSpec> asTextChoices(const std::vector<std::string>& texts);
std::vector<ChoiceSpec> asNumberChoices(const std::vector<int>& values);

} // namespace qv::gen::kit
