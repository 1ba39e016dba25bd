#pragma once
// Tallies, a child's report for one pack, per-section counts, days to the test and the short
// form of durations. Pure computation over lists the caller supplies.

#include "engine/async/task.h"
#include "src/data/date_time.h"
#include "src/data/models.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class ContentPack;

// Right and wrong answers with the time spent; one answer counts for at most 2 minutes.
struct Tally {
    int right = 0;
    int wrong = 0;
    std::int64_t ms = 0;

    static constexpr std::int64_t capMs = 120000;

    int total() const { return right + wrong; }
    double percent() const { return total() == 0 ? 0.0 : right * 100.0 / total(); }
    std::chrono::milliseconds average() const {
        return std::chrono::milliseconds(total() == 0 ? 0 : ms / total());
    }
    std::chrono::milliseconds time() const { return std::chrono::milliseconds(ms); }

    void add(bool correct, std::chrono::milliseconds took);
    bool operator==(const Tally&) const = default;
};

enum class Band { easier, medium, harder };
const char* label(Band band);
// 2 or less is easier, 3 medium, 4 or more harder.
Band bandOf(int difficulty);

struct Report {
    Tally all;
    nlohmann::ordered_map<std::string, Tally> bySection; // in first-occurrence order
    nlohmann::ordered_map<std::string, Tally> byBattery; // battery name, or "other"
    std::map<Band, Tally> byBand;
    Tally lastWeek; // answered after the instant 7 days before now
    Tally earlier;
    std::set<LocalDate> days;

    // The attempts of this pack only; now defaults to the current time.
    static Report of(const std::vector<Attempt>& attempts, const ContentPack& pack,
                     std::optional<Instant> now = std::nullopt);

    // lastWeek's percent minus earlier's when both have 5 answers or more.
    std::optional<double> trend() const;
    // The weakest section among those with 5 answers or more, when there are two such
    // sections and the weakest is below 100%.
    std::optional<std::string> practiseNext() const;
};

struct SectionStats {
    int answered = 0;
    int correct = 0;

    static nlohmann::ordered_map<std::string, SectionStats>
    of(const std::vector<Attempt>& attempts);
    bool operator==(const SectionStats&) const = default;
};

// "42s", "5 min", "1 h", "2 h 5 min".
std::string shortDuration(std::chrono::milliseconds d);

// Calendar days from now's local date to the child's test date; none without a date or when
// the day has passed.
std::optional<int> daysToTest(const ChildProfile& child, Instant now);

struct ChildReport {
    std::vector<Attempt> attempts;
    std::shared_ptr<const ContentPack> pack; // null when the library does not have it
};

} // namespace qv
