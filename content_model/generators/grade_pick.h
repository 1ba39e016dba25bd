#pragma once
// Picking questions from a table sorted easy to hard so that packs two or more grades apart
// never hand a child the same question, and older children meet the harder end of the table.

#include "content_model/generators/generator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::gen::kit {

// The grades (0 = kindergarten) a pack of this test and level serves.
std::vector<int> gradesOf(const PackContext& pack);

// Which packs share a table, youngest to oldest: by grade ("readers of grades 3 to 8"), or, for
// a table of one test only, by the position of the level among that test's levels (OLSAT D to
// F), which keeps neighbouring levels within a grade of each other.
struct TableUsers {
    int youngest = 0;
    int oldest = 8;
    bool byLevel = false;
};

// The part [begin, end) of a table, as fractions of its length, that a pack may use. A pack
// whose grades run from g to h uses the span of grades g-1 to h+1: packs two grades apart get
// parts that do not overlap, neighbours share half.
struct Window {
    double begin = 0;
    double end = 1;
};
Window windowFor(const PackContext& pack, const TableUsers& users);

// The table indices a pack may use at a difficulty: the fifth, easy to hard, of its window.
std::vector<std::size_t> usableSlice(std::size_t n, const PackContext& pack, int difficulty,
                                     const TableUsers& users);

// One question index for the seed; consecutive seeds walk through the whole slice first.
std::size_t pickByGrade(std::size_t n, const PackContext& pack, int difficulty, std::uint64_t seed,
                        const TableUsers& users);

// Whether a question, told by its key (what the child sees and the right answer), is at home in
// this pack, for sections shown to kindergarten to grade 2 that draw from spaces of questions
// rather than ordered tables: each question is homed by its key either with the younger or the
// older grades; kindergarten takes only the younger, grade 2 only the older, grade 1 both, so
// kindergarten and grade 2 never meet the same one. Older packs take every question.
bool homedHere(const PackContext& pack, const std::string& question);

// What a child sees of an item's question and its right answer, as a key.
std::string questionOf(const Item& item);

// The generator's own make, tried with further seeds until its question is at home here.
template <class Make> Generated homedItem(const PackContext& pack, std::uint64_t seed, Make make) {
    for (std::uint64_t k = 0;; ++k) {
        Generated g = make(seed + k * 0x9E3779B97F4A7C15ull);
        if (k >= 64 || homedHere(pack, questionOf(g.item)))
            return g;
    }
}

} // namespace qv::gen::kit
