/*
 * Turns a child's stored answers into summaries. Report::of reads each answer of one pack once and
 * adds it into tallies by section, battery, difficulty band and week, using Tally::add; trend and
 * practiseNext then only read those tallies. SectionStats::of counts answers by section across
 * every pack, and the last two functions format durations and count days.
 */
#include "src/data/stats.h"

#include "src/content/content_pack.h"
#include "src/content/pack_library.h"
#include "src/data/store.h"

#include <algorithm>
#include <unordered_map>

namespace qv {

void Tally::add(bool correct, std::chrono::milliseconds took) {
    if (correct)
        ++right;
    else
        ++wrong;
    // Negative times add nothing and long ones add at most capMs, so 300000 ms adds 120000.
    ms += std::clamp<std::int64_t>(took.count(), 0, capMs);
}

const char* label(Band band) {
    switch (band) {
    case Band::easier:
        return "Easier";
    case Band::medium:
        return "Medium";
    case Band::harder:
        return "Harder";
    }
    // Reached only for a value outside the three enumerators.
    return "Medium";
}

Band bandOf(int difficulty) {
    if (difficulty <= 2)
        return Band::easier;
    if (difficulty == 3)
        return Band::medium;
    return Band::harder;
}

Report Report::of(const std::vector<Attempt>& attempts, const ContentPack& pack,
                  std::optional<Instant> now) {
    std::unordered_map<std::string, std::string> batteryOf;
    for (const auto& section : pack.sections)
        batteryOf.emplace(section.key, section.battery);
    // 604800 seconds is seven days; an answer exactly at the cut-off counts as earlier.
    const Instant cutOff =
        now.value_or(std::chrono::system_clock::now()) - std::chrono::seconds(604800);

    Report r;
    LocalDays finder;
    for (const auto& a : attempts) {
        // Answers from other packs are left out of every tally and out of days.
        if (a.pack != pack.slug)
            continue;
        const std::chrono::milliseconds took(a.ms);
        r.all.add(a.correct, took);
        r.bySection[a.section].add(a.correct, took);
        auto battery = batteryOf.find(a.section);
        r.byBattery[battery == batteryOf.end() ? std::string("other") : battery->second].add(
            a.correct, took);
        // An answer whose item the pack lacks joins no band, so byBand's totals can sum to less
        // than all's.
        if (const Item* item = pack.items.find(a.itemId))
            r.byBand[bandOf(item->difficulty)].add(a.correct, took);
        (a.answeredAt > cutOff ? r.lastWeek : r.earlier).add(a.correct, took);
        r.days.insert(finder.dateOf(a.answeredAt));
    }
    return r;
}

std::optional<double> Report::trend() const {
    if (lastWeek.total() < 5 || earlier.total() < 5)
        return std::nullopt;
    return lastWeek.percent() - earlier.percent();
}

std::optional<std::string> Report::practiseNext() const {
    std::vector<std::pair<std::string, double>> candidates;
    for (const auto& [key, tally] : bySection)
        if (tally.total() >= 5)
            candidates.emplace_back(key, tally.percent());
    if (candidates.size() < 2)
        return std::nullopt;
    // Stable, so among equal percents the section seen first stays in front.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    if (candidates.front().second < 100)
        return candidates.front().first;
    return std::nullopt;
}

nlohmann::ordered_map<std::string, SectionStats>
SectionStats::of(const std::vector<Attempt>& attempts) {
    nlohmann::ordered_map<std::string, SectionStats> out;
    for (const auto& a : attempts) {
        // operator[] adds a section when first seen, which keeps first-occurrence order.
        auto& s = out[a.section];
        ++s.answered;
        if (a.correct)
            ++s.correct;
    }
    return out;
}

std::string shortDuration(std::chrono::milliseconds d) {
    using namespace std::chrono;
    // Truncates: 59999 ms gives "59s".
    auto secs = duration_cast<seconds>(d).count();
    if (secs < 60)
        return std::to_string(secs) + "s";
    auto mins = secs / 60;
    if (mins < 60)
        return std::to_string(mins) + " min";
    // 7500 s is 125 min, giving "2 h 5 min"; 3600 s gives "1 h".
    auto text = std::to_string(mins / 60) + " h";
    if (mins % 60 != 0)
        text += " " + std::to_string(mins % 60) + " min";
    return text;
}

std::optional<int> daysToTest(const ChildProfile& child, Instant now) {
    if (!child.testDate)
        return std::nullopt;
    // The test day itself gives 0, not none.
    int days = localDate(now).daysUntil(localDate(*child.testDate));
    if (days < 0)
        return std::nullopt;
    return days;
}

} // namespace qv
