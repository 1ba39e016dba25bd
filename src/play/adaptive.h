#pragma once
// Chooses the questions of an adaptive practice set one at a time: the remaining item nearest
// the child's running level, steering away from items answered before, from items showing the
// same pictures as one already served, and from analogy pairs the child has met.

#include "content_model/item.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qv {

class AdaptiveRound {
public:
    using Prefer = std::function<bool(const Item&)>;

    // The starting level: the upper median difficulty, one step up at 85 % or more, one step
    // down under 50 %. items must not be empty.
    static double startFor(const std::vector<Item>& items, std::optional<double> accuracy);

    // items: the section's items (not empty); prefer: when set, items it refuses are slightly
    // held back; answeredIds: items answered before this set; start: clamped into the
    // section's difficulty range; seed: the order that breaks ties, fresh when none (a fixed
    // seed serves the same questions each time, for pictures of the screens).
    AdaptiveRound(const std::vector<Item>& items, Prefer prefer, std::set<std::string> answeredIds,
                  double start, std::optional<std::uint64_t> seed = std::nullopt);

    // Removes and returns the best remaining item. Only while isEmpty() is false.
    Item next();
    // Moves the level after an answer to the item last served: up half a step when right,
    // down three quarters when wrong, within the section's range.
    void answered(bool right);
    bool isEmpty() const { return _pool.empty(); }
    double level() const { return level_; }

    // The object pictures ("obj/...") the item shows: its layout cells and its right answer.
    static std::set<std::string> picturesOf(const Item& item);
    // The two picture pairs of a 2 x 2 analogy ("a|b", each sorted); empty for anything else.
    static std::set<std::string> pairsOf(const Item& item);
    // The layout's cells, each a picture name or empty; no cells for a malformed layout.
    static std::vector<std::optional<std::string>> _cells(const Item& item);

    // What serving this remaining item now would cost; lower is better.
    double score(const Item& item) const;
    // The items not yet served, in the shuffled order that breaks ties.
    std::vector<Item> pool() const;

private:
    // An item with what the score reads of it, worked out once: neither changes while the
    // round runs.
    struct Candidate {
        Item item;
        std::vector<std::string> pictures; // sorted
        std::vector<std::string> pairs;
        bool answered = false;
        bool preferred = true;
    };
    static Candidate _candidate(Item item, const Prefer& prefer,
                                const std::set<std::string>& answeredIds);
    double _score(const Candidate& c) const;

    std::vector<Candidate> _pool;
    std::set<std::string> _answeredIds;
    std::mt19937_64 _random;
    int _lowest = 0;
    int _highest = 0;
    double level_ = 0;
    std::set<std::string> _seenPairs;
    Prefer _prefer;
    std::vector<std::vector<std::string>> _shownPictures; // each sorted
};

} // namespace qv
