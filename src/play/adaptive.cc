/*
 * Serves an adaptive round by scoring every remaining candidate and returning the lowest. Each
 * Item becomes a Candidate once, holding its sorted object pictures, its analogy pairs, whether it
 * was answered before and whether prefer accepts it. The pool is then shuffled, so ties fall in a
 * seedable random order. next() removes the winner and records its pictures for later clash
 * checks. answered() moves the level that the distance part of the score measures from. _seenPairs
 * is filled only from items answered before the round.
 */
#include "src/play/adaptive.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace qv {
namespace {

// These costs are added to the difficulty distance. Answered before costs most, a picture clash
// less, and being refused by prefer least.
constexpr double kAnsweredCost = 100;
constexpr double kPictureClashCost = 50;
constexpr double kNotPreferredCost = 5;
constexpr double kRightStep = 0.5;
constexpr double kWrongStep = 0.75;

bool isObjectPicture(const std::string& name) {
    // rfind at position 0 tests whether the name starts with "obj/".
    return name.rfind("obj/", 0) == 0;
}

// The picture of the first choice whose id is the answer.
std::optional<std::string> rightPicture(const Item& item) {
    for (const Choice& c : item.choices)
        if (c.id == item.answer)
            return c.image;
    return std::nullopt;
}

std::string pairText(std::string a, std::string b) {
    // Ordering the two names makes ("b", "a") and ("a", "b") the same key "a|b".
    if (b < a)
        std::swap(a, b);
    return a + "|" + b;
}

std::size_t sharedCount(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t n = 0;
    auto i = a.begin();
    auto j = b.begin();
    // A merge walk over two sorted lists; it counts correctly only when both are sorted.
    while (i != a.end() && j != b.end()) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++n;
            ++i;
            ++j;
        }
    }
    return n;
}

} // namespace

double AdaptiveRound::startFor(const std::vector<Item>& items, std::optional<double> accuracy) {
    std::vector<int> difficulties;
    difficulties.reserve(items.size());
    for (const Item& item : items)
        difficulties.push_back(item.difficulty);
    std::sort(difficulties.begin(), difficulties.end());
    // The upper median: difficulties 1, 2, 3, 4 give index 2, which is 3. at() throws on an empty
    // list.
    const double median = difficulties.at(difficulties.size() / 2);
    if (!accuracy)
        return median;
    if (*accuracy >= 85)
        return median + 1;
    if (*accuracy < 50)
        return median - 1;
    return median;
}

AdaptiveRound::AdaptiveRound(const std::vector<Item>& items, Prefer prefer,
                             std::set<std::string> answeredIds, double start,
                             std::optional<std::uint64_t> seed)
    : _answeredIds(std::move(answeredIds)), _random(seed ? *seed : std::random_device{}()),
      _prefer(std::move(prefer)) {
    _pool.reserve(items.size());
    for (const Item& item : items) {
        _pool.push_back(_candidate(item, _prefer, _answeredIds));
        if (_pool.back().answered)
            _seenPairs.insert(_pool.back().pairs.begin(), _pool.back().pairs.end());
    }
    // Empty items would dereference end() here.
    const auto [low, high] =
        std::minmax_element(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.difficulty < b.difficulty;
        });
    _lowest = low->difficulty;
    _highest = high->difficulty;
    level_ = std::clamp(start, double(_lowest), double(_highest));
    // The pool is shuffled after it is built, so the strict comparison in next() breaks ties by
    // this random order.
    std::shuffle(_pool.begin(), _pool.end(), _random);
}

AdaptiveRound::Candidate AdaptiveRound::_candidate(Item item, const Prefer& prefer,
                                                   const std::set<std::string>& answeredIds) {
    Candidate c;
    auto pictures = picturesOf(item);
    c.pictures.assign(pictures.begin(), pictures.end());
    auto pairs = pairsOf(item);
    c.pairs.assign(pairs.begin(), pairs.end());
    c.answered = answeredIds.count(item.id) != 0;
    c.preferred = !prefer || prefer(item);
    c.item = std::move(item);
    return c;
}

double AdaptiveRound::_score(const Candidate& c) const {
    double s = std::abs(c.item.difficulty - level_);
    if (c.answered)
        s += kAnsweredCost;
    for (const auto& shown : _shownPictures) {
        // An item sharing two or more pictures with any one shown item pays the clash once,
        // however many shown items it clashes with.
        if (sharedCount(shown, c.pictures) >= 2) {
            s += kPictureClashCost;
            break;
        }
    }
    if (!c.preferred)
        s += kNotPreferredCost;
    for (const std::string& pair : c.pairs)
        s += double(_seenPairs.count(pair));
    return s;
}

double AdaptiveRound::score(const Item& item) const {
    // A Candidate is built fresh, so any item can be scored, not only one in the pool.
    return _score(_candidate(item, _prefer, _answeredIds));
}

std::vector<Item> AdaptiveRound::pool() const {
    std::vector<Item> out;
    out.reserve(_pool.size());
    for (const Candidate& c : _pool)
        out.push_back(c.item);
    return out;
}

Item AdaptiveRound::next() {
    std::size_t best = 0;
    double bestScore = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < _pool.size(); ++i) {
        const double s = _score(_pool[i]);
        // The strict less-than keeps the earliest of equal scores.
        if (s < bestScore) {
            bestScore = s;
            best = i;
        }
    }
    // at() throws when the pool is empty.
    Candidate chosen = std::move(_pool.at(best));
    _pool.erase(_pool.begin() + std::ptrdiff_t(best));
    _shownPictures.push_back(std::move(chosen.pictures));
    return std::move(chosen.item);
}

void AdaptiveRound::answered(bool right) {
    // From level 3, a right answer gives 3.5 and a wrong one gives 2.25, each clamped to the
    // range.
    level_ += right ? kRightStep : -kWrongStep;
    level_ = std::clamp(level_, double(_lowest), double(_highest));
}

std::vector<std::optional<std::string>> AdaptiveRound::_cells(const Item& item) {
    std::vector<std::optional<std::string>> cells;
    auto layout = item.extra.find("layout");
    // A missing or non-object layout, or a missing or non-array cells list, gives no cells.
    if (layout == item.extra.end() || !layout->is_object())
        return cells;
    auto list = layout->find("cells");
    if (list == layout->end() || !list->is_array())
        return cells;
    cells.reserve(list->size());
    for (const Json& cell : *list) {
        // Non-string cells stay as empty entries so the positions still match the layout.
        if (cell.is_string())
            cells.emplace_back(cell.get<std::string>());
        else
            cells.emplace_back();
    }
    return cells;
}

std::set<std::string> AdaptiveRound::picturesOf(const Item& item) {
    std::set<std::string> pictures;
    for (const auto& cell : _cells(item))
        if (cell && isObjectPicture(*cell))
            pictures.insert(*cell);
    if (auto right = rightPicture(item); right && isObjectPicture(*right))
        pictures.insert(*right);
    return pictures;
}

std::set<std::string> AdaptiveRound::pairsOf(const Item& item) {
    const auto cells = _cells(item);
    const auto right = rightPicture(item);
    // Needs exactly four cells, the first three named, and a right-answer picture. The pairs are
    // cell 0 with cell 1 and cell 2 with the answer; the fourth cell is not read.
    if (cells.size() != 4 || !cells[0] || !cells[1] || !cells[2] || !right)
        return {};
    return {pairText(*cells[0], *cells[1]), pairText(*cells[2], *right)};
}

} // namespace qv
