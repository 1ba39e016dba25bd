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

// One index of a table shared by the users: the part `part` of `parts` of the pack's window,
// easy to hard, chosen by the seed. Packs two grades apart have windows that do not meet.
std::size_t pickInWindow(std::size_t n, const PackContext& pack, const TableUsers& users,
                         std::size_t part, std::size_t parts, std::uint64_t seed);

// The grades of every pack, for a section whose questions any level may meet.
inline constexpr TableUsers kEveryGrade{0, 8};

// Whether a question, told by its key (what the child sees and the right answer), is at home in
// this pack, for sections that draw from spaces of questions rather than ordered tables. Each
// question is homed by its key with one pair of neighbouring grades among those that use the
// section (youngest to oldest; kindergarten to grade 2 unless told): kindergarten and grade 1,
// grade 1 and grade 2, and so on. A pack takes the questions homed with any of its grades, so
// two packs that meet the same question hold neighbouring grades, never grades two or more
// apart. Packs of grades outside the users take every question.
bool homedHere(const PackContext& pack, const std::string& question,
               const TableUsers& users = {0, 2});

// What a child sees of an item's question and its right answer, as a key.
std::string questionOf(const Item& item);

// The generator's own make, tried with further seeds until its question is at home here. A
// pack of the youngest or oldest grade alone takes one pair of grades in eight for the figure
// sections, so the tries run long enough that missing a home is out of reach.
template <class Make>
Generated homedItem(const PackContext& pack, std::uint64_t seed, Make make,
                    const TableUsers& users = {0, 2}) {
    for (std::uint64_t k = 0;; ++k) {
        Generated g = make(seed + k * 0x9E3779B97F4A7C15ull);
        if (k >= 400 || homedHere(pack, questionOf(g.item), users))
            return g;
    }
}

} // namespace qv::gen::kit
