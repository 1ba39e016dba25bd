/*
 * Places a pack on a band of a table ordered easy to hard, so that each pack draws rows suited to
 * its grades. windowFor turns the pack's grades, or its level's position, into a fractional window
 * [begin, end). windowPart keeps the rows inside that window and cuts them into parts, and the
 * pick functions choose one row from a part by seed. homedHere hashes a question to a home pair of
 * adjacent grades and reports whether the pack's grades touch that pair.
 */
#include "content_model/generators/grade_pick.h"

#include "content_model/specs.h"

#include <algorithm>
#include <cmath>

namespace qv::gen::kit {

// Grades run K=0 to 8; a level covering several grades yields each of them in rising order, and an
// unmatched level yields none.
std::vector<int> gradesOf(const PackContext& pack) {
    static const std::vector<std::string> grades{"K", "1", "2", "3", "4", "5", "6", "7", "8"};
    std::vector<int> out;
    for (int g = 0; g < 9; ++g)
        if (levelForGrade(pack.test, grades[g]) == pack.level)
            out.push_back(g);
    return out;
}

Window windowFor(const PackContext& pack, const TableUsers& users) {
    int lo = 0, hi = 0;
    // The position is the level's index in levelsOf; a level that is not listed gives the list's
    // size, which the clamp below pulls down to oldest.
    if (users.byLevel) {
        const auto& levels = levelsOf(pack.test);
        const auto at = std::find(levels.begin(), levels.end(), pack.level);
        lo = hi = static_cast<int>(at - levels.begin());
    } else {
        const auto g = gradesOf(pack);
        lo = g.empty() ? users.youngest : g.front();
        hi = g.empty() ? users.oldest : g.back();
    }
    lo = std::clamp(lo, users.youngest, users.oldest);
    hi = std::clamp(hi, users.youngest, users.oldest);
    // Each window is two steps wide over a span of oldest-youngest+2, so neighbours overlap: with
    // youngest 0, oldest 4 and lo=hi=1, the span is 6 and the window is [1/6, 3/6).
    const double span = users.oldest - users.youngest + 2;
    return {(lo - users.youngest) / span, (hi - users.youngest + 2) / span};
}

namespace {

// The indices of a table a pack's window holds, cut into `parts` parts, easy to hard: the part
// `part` (never empty while the window holds any index).
std::vector<std::size_t> windowPart(std::size_t n, const PackContext& pack, const TableUsers& users,
                                    std::size_t part, std::size_t parts) {
    const Window w = windowFor(pack, users);
    std::vector<std::size_t> usable;
    for (std::size_t i = 0; i < n; ++i) {
        // A row is usable when its midpoint lies in the window; with n=6 and [1/6, 3/6), only rows
        // 1 and 2 qualify (midpoints 0.25 and 0.42).
        const double p = (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        if (p >= w.begin && p < w.end)
            usable.push_back(i);
    }
    const std::size_t m = usable.size();
    if (m == 0)
        return {};
    // Clamping begin and forcing end past it keeps every part non-empty when there are more parts
    // than rows: with m=3 and parts=5, parts 0 and 1 both give usable[0].
    const std::size_t begin = std::min(m * part / parts, m - 1);
    const std::size_t end = std::max(begin + 1, std::min(m, m * (part + 1) / parts));
    return {usable.begin() + static_cast<std::ptrdiff_t>(begin),
            usable.begin() + static_cast<std::ptrdiff_t>(end)};
}

} // namespace

std::vector<std::size_t> usableSlice(std::size_t n, const PackContext& pack, int difficulty,
                                     const TableUsers& users) {
    return windowPart(n, pack, users, static_cast<std::size_t>(std::clamp(difficulty, 1, 5) - 1),
                      5);
}

std::size_t pickByGrade(std::size_t n, const PackContext& pack, int difficulty, std::uint64_t seed,
                        const TableUsers& users) {
    const auto slice = usableSlice(n, pack, difficulty, users);
    // An empty window falls back to row 0.
    if (slice.empty())
        return 0;
    return slice[static_cast<std::size_t>(seed % slice.size())];
}

std::string questionOf(const Item& item) {
    // Only the correct choice's image and text enter the key, so the wrong choices and the answer
    // letter do not change the hash.
    const Json& layout = item.extra.contains("layout") ? item.extra["layout"] : Json();
    std::string question = item.stem.text.value_or("") + "|" + layout.dump();
    for (const auto& c : item.choices)
        if (c.id == item.answer)
            question += "|" + c.image.value_or("") + "/" + c.text.value_or("");
    return question;
}

bool homedHere(const PackContext& pack, const std::string& question, const TableUsers& users) {
    const auto grades = gradesOf(pack);
    const int pairs = users.oldest - users.youngest;
    if (grades.empty() || pairs <= 0 || grades.front() > users.oldest ||
        grades.back() < users.youngest)
        return true;
    std::uint64_t h = 1469598103934665603ull; // FNV-1a: the same home on every machine
    for (unsigned char c : question)
        h = (h ^ c) * 1099511628211ull;
    // The home pair: grades `younger` and `younger + 1`.
    const int younger = users.youngest + static_cast<int>((h >> 17) % static_cast<unsigned>(pairs));
    // With youngest 0 and oldest 3, pairs start at 0, 1 or 2, and a grade-2 pack keeps questions
    // whose pair starts at 1 or 2.
    return younger + 1 >= grades.front() && younger <= grades.back();
}

std::size_t pickInWindow(std::size_t n, const PackContext& pack, const TableUsers& users,
                         std::size_t part, std::size_t parts, std::uint64_t seed) {
    const auto slice = windowPart(n, pack, users, part, parts);
    if (slice.empty())
        return 0;
    return slice[static_cast<std::size_t>(seed % slice.size())];
}

} // namespace qv::gen::kit
