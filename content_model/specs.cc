/*
 * Maps a school grade to the level of each test and builds pack slugs from a test and level. Grade
 * look-ups find the grade's position in kGrades and use it to index the test's own table. ccat
 * shares cogat's levels and slug form.
 */
#include "content_model/specs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace qv {

namespace {

// The per-test tables below are indexed by position in this list, so all of them must keep its
// length and order.
constexpr std::array<const char*, 9> kGrades{"K", "1", "2", "3", "4", "5", "6", "7", "8"};

// The level for each grade above, K first.
constexpr std::array<const char*, 9> kOlsatByGrade{"A", "B", "C", "D", "E", "E", "F", "F", "F"};
constexpr std::array<const char*, 9> kNnatByGrade{"A", "B", "C", "D", "D", "E", "E", "F", "F"};
constexpr std::array<const char*, 9> kCogatByGrade{"5/6", "7",  "8",     "9",    "10",
                                                   "11",  "12", "13/14", "13/14"};

std::string _lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

// olsat and nnat give their name, a dash and the lower-cased level: (olsat, "E") gives "olsat-e".
// cogat and ccat add "l" and turn '/' into '-': "5/6" gives "cogat-l5-6". The level is not checked
// against levelsOf.
std::string packSlug(TestId test, const std::string& level) {
    switch (test) {
    case TestId::olsat:
    case TestId::nnat:
        return std::string(nameOf(test)) + "-" + _lower(level);
    case TestId::cogat:
    case TestId::ccat:
        break;
    }
    std::string l = level;
    std::replace(l.begin(), l.end(), '/', '-');
    return std::string(nameOf(test)) + "-l" + _lower(l);
}

std::string levelForGrade(TestId test, const std::string& grade) {
    // The match is exact, so "k" or " 3" throws.
    auto it = std::find(kGrades.begin(), kGrades.end(), grade);
    if (it == kGrades.end())
        throw std::invalid_argument("Unknown grade \"" + grade + "\"");
    auto i = static_cast<std::size_t>(it - kGrades.begin());
    switch (test) {
    case TestId::olsat:
        return kOlsatByGrade[i];
    case TestId::nnat:
        return kNnatByGrade[i];
    case TestId::cogat:
    case TestId::ccat:
        break;
    }
    return kCogatByGrade[i];
}

const std::vector<std::string>& levelsOf(TestId test) {
    static const std::vector<std::string> lettered{"A", "B", "C", "D", "E", "F"};
    static const std::vector<std::string> numbered{"5/6", "7", "8", "9", "10", "11", "12", "13/14"};
    // Returns a reference to a static list; ccat gets the same numbered list as cogat.
    return test == TestId::olsat || test == TestId::nnat ? lettered : numbered;
}

} // namespace qv
