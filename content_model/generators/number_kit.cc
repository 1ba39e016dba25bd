/*
 * Formats numbers for display, finds the range of values a section may show at a difficulty, and
 * builds wrong choices from listed slips. allowedFor's Allowed is what wrongChoices filters
 * against, and its result feeds both asChoices and whyNot. Values are rounded with tidy before
 * they are compared or shown.
 */
#include "content_model/generators/number_kit.h"

#include "content_model/generators/difficulty_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv::gen::num {

double tidy(double v) {
    // Rounding to three places clears float noise, so 0.1 + 0.2 becomes 0.3; a tiny negative
    // rounds to −0, which compares equal to 0 and is returned as plain 0.
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0 : r; // no "−0"
}

bool isWhole(double v) {
    return std::abs(v - std::round(v)) < 1e-9;
}

std::string text(double v) {
    v = tidy(v);
    const std::string sign = v < 0 ? "\u2212" : "";
    const double a = std::abs(v);
    // Sign and magnitude are formatted apart, so −2.5 becomes "−" plus "2.500", trimmed to "2.5";
    // trimming only runs for non-whole values, so a digit always stays after the point.
    if (isWhole(a))
        return sign + std::to_string(static_cast<long long>(std::llround(a)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", a);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return sign + s;
}

bool Allowed::fits(double v) const {
    // The 1e-9 slack lets a value a float hair over the limit still pass.
    return v >= minimum && std::abs(v) <= limit + 1e-9 && (!wholeOnly || isWhole(v));
}

Allowed allowedFor(const std::string& section, const PackContext& pack, int difficulty) {
    Allowed a;
    const difficulty::Bounds* b = difficulty::boundsFor(section, pack, difficulty);
    if (b && b->maxNumber > 0)
        a.limit = b->maxNumber;
    // With no bounds the section stays at the default limit and shows whole numbers only.
    const unsigned kinds = b ? b->kinds : difficulty::whole;
    a.wholeOnly = !(kinds & (difficulty::decimal | difficulty::fraction | difficulty::percent));
    // Packs without a reader start at 1; otherwise negatives reach down to −limit, or else the
    // floor is 0.
    a.minimum = !pack.reader ? 1 : (kinds & difficulty::negative) ? -a.limit : 0;
    return a;
}

std::vector<Miss> wrongChoices(double answer, const std::vector<Miss>& misses, std::size_t count,
                               Rng& rng, const Allowed& allowed, double unit) {
    std::vector<Miss> out;
    auto fresh = [&](double v) {
        if (std::abs(v - answer) < 1e-9 || !allowed.fits(v))
            return false;
        for (const auto& m : out)
            if (std::abs(m.value - v) < 1e-9)
                return false;
        return true;
    };
    auto take = [&](const Miss& m) {
        if (out.size() < count && fresh(tidy(m.value)))
            out.push_back({tidy(m.value), m.why});
    };
    std::size_t first = 0;
    // The first miss that passes is kept in place, ahead of the shuffle, so the most tempting slip
    // always shows when allowed.
    while (first < misses.size() && out.empty())
        take(misses[first++]);
    std::vector<Miss> rest(misses.begin() + static_cast<std::ptrdiff_t>(first), misses.end());
    rng.shuffle(rest);
    for (const auto& m : rest)
        take(m);
    // Fallback steps out one unit at a time up to 99 units, so the result can still be shorter
    // than count.
    for (int k = 1; out.size() < count && k < 100; ++k) {
        take({answer + k * unit, ""});
        take({answer - k * unit, ""});
    }
    return out;
}

std::vector<kit::ChoiceSpec> asChoices(const std::vector<Miss>& wrong) {
    std::vector<kit::ChoiceSpec> out;
    for (const auto& m : wrong)
        out.push_back({text(m.value), "", m.value});
    return out;
}

std::string whyNot(const std::vector<Miss>& wrong) {
    for (const auto& m : wrong)
        if (!m.why.empty())
            return "Not " + text(m.value) + ": " + m.why;
    return "";
}

bool keptForGrade(const PackContext& pack, const std::string& question) {
    const double g = kit::gradeOf(pack);
    // Side 0 for grades 0 and 3, side 1 for grades 2 and 5, −1 keeps every question; otherwise the
    // low hash bit picks the half.
    const int side = g == 0 || g == 3 ? 0 : g == 2 || g == 5 ? 1 : -1;
    return side < 0 || static_cast<int>(Rng::mix(0, question) & 1) == side;
}

Rng lookFor(const std::string& section, const PackContext& pack, const std::string& question,
            std::size_t questions, std::uint64_t seed) {
    // A pack asks twelve questions a difficulty; sixteen looks leave the builder room.
    const std::size_t looks =
        questions >= 16 ? 1 : (16 + questions - 1) / std::max<std::size_t>(questions, 1);
    const std::uint64_t look = looks > 1 ? (seed >> 7) % looks : 0;
    return Rng(Rng::mix(look, section + "/" + pack.level + "/" + question));
}

} // namespace qv::gen::num
