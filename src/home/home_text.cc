/*
 * Free functions that turn plain inputs (the hour, a streak, answer counts, per-section stats, a
 * pack, colours and a width) into display strings, bar fractions, icon names, colours, grid column
 * counts and shortcut cards. They keep no state and can be called in any order. percentRight is
 * the one shared piece: todayText and sectionLine both round their percentages through it.
 */
#include "src/home/home_text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

// Hours 0–11 give morning, 12–16 afternoon, and 17 onwards evening.
std::string greeting(int hour) {
    if (hour < 12)
        return "Good morning";
    if (hour < 17)
        return "Good afternoon";
    return "Good evening";
}

// Zero and negative streaks share the start text, and 1 is kept singular.
PillText streakPill(int streak) {
    if (streak <= 0)
        return {"Start!", "Start a streak today!"};
    if (streak == 1)
        return {"1", "1 day"};
    return {std::to_string(streak), std::to_string(streak) + " days in a row"};
}

int percentRight(int correct, int answered) {
    if (answered <= 0)
        return 0;
    // Whole-number halves-away-from-zero rounding of 100c/a: no floating point to misround
    // an exact half like 12.5.
    const long long num = 200LL * correct, den = 2LL * answered;
    // For example, 1 right of 8 gives (200 + 8) / 16 = 13, so 12.5 rounds up. A negative numerator
    // takes the mirrored branch, so it rounds away from zero too.
    return int(num >= 0 ? (num + answered) / den : -((-num + answered) / den));
}

TodayText todayText(int a, int n, const StatsMap& stats) {
    TodayText t;
    // A goal of zero or less counts as done at once and fills the ring (fraction 1.0). Otherwise,
    // 3 of 10 gives 0.3 and "7 more to go", and going over the goal clamps the fraction to 1.0.
    t.done = a >= n;
    t.fraction = n <= 0 ? 1.0 : std::clamp(double(a) / n, 0.0, 1.0);
    t.count = std::to_string(a);
    t.ofGoal = "of " + std::to_string(n);
    t.ringLabel = t.done ? "Today's goal done"
                         : "Today's goal: " + std::to_string(a) + " of " + std::to_string(n);
    t.left = t.done ? "Done!" : std::to_string(n - a) + " more to go";
    int answered = 0, correct = 0;
    for (const auto& [key, s] : stats) {
        answered += s.answered;
        correct += s.correct;
    }
    // With no answers in any section, soFar keeps its default value.
    if (answered > 0)
        t.soFar = std::to_string(percentRight(correct, answered)) + "% right so far";
    return t;
}

const PackSection* nextUpSection(const ContentPack& pack, const StatsMap& stats) {
    const PackSection* best = nullptr;
    int fewest = 0;
    for (const PackSection& section : pack.sections) {
        auto it = stats.find(section.key);
        const int answered = it == stats.end() ? 0 : it->second.answered;
        // The strict comparison leaves ties with the earlier section. A section missing from stats
        // counts as 0 answered, and an empty pack gives nullptr.
        if (!best || answered < fewest) {
            best = &section;
            fewest = answered;
        }
    }
    return best;
}

std::string sectionLine(const std::optional<SectionStats>& stats) {
    if (!stats)
        return "Not started";
    return std::to_string(stats->answered) + " answered · " +
           std::to_string(percentRight(stats->correct, stats->answered)) + "% right";
}

std::string sectionIcon(const std::string& key, const std::string& battery) {
    static const std::map<std::string, std::string> byKey = {
        {"picture_analogies", "compare_arrows"},
        {"sentence_completion", "hearing"},
        {"picture_classification", "collections"},
        {"figure_matrices", "grid_view"},
        {"paper_folding", "content_cut"},
        {"figure_classification", "interests"},
        {"number_analogies", "swap_horiz"},
        {"number_puzzles", "extension"},
        {"number_series", "linear_scale"},
        {"verbal_analogies", "sync_alt"},
        {"verbal_classification", "format_list_bulleted"},
        {"following_directions", "touch_app"},
        {"aural_reasoning", "record_voice_over"},
        {"arithmetic_reasoning", "calculate"},
        {"figural_classification", "category"},
        {"figural_analogies", "change_circle"},
        {"pattern_matrix", "apps"},
        {"figural_series", "view_week"},
        {"picture_series", "view_carousel"},
        {"antonyms", "contrast"},
        {"logical_selection", "fact_check"},
        {"inference", "psychology"},
        {"sentence_arrangement", "reorder"},
        {"number_matrix", "dialpad"},
        {"numeric_inference", "functions"},
        {"word_letter_matrix", "abc"},
        {"pattern_completion", "texture"},
        {"reasoning_by_analogy", "grid_view"},
        {"serial_reasoning", "view_week"},
        {"spatial_visualization", "content_cut"},
    };
    static const std::map<std::string, std::string> byBattery = {
        {"verbal", "chat_bubble"},
        {"quantitative", "calculate"},
        {"nonverbal", "category"},
    };
    // The section key wins over the battery. A key and battery that are both unknown fall back to
    // "extension".
    if (auto it = byKey.find(key); it != byKey.end())
        return it->second;
    if (auto it = byBattery.find(battery); it != byBattery.end())
        return it->second;
    return "extension";
}

Color clayColour(const QuorColors& colors, bool dark, int position) {
    // Dark mode skips the clay list and takes the tile two places on.
    if (dark)
        return colors.tile(position + 2);
    if (colors.clays.empty())
        return colors.tile(position);
    const int n = int(colors.clays.size());
    // The double modulo keeps negative positions in range, so position -1 with 4 clays picks index
    // 3.
    return colors.clays[std::size_t(((position % n) + n) % n)];
}

int gridColumns(double width, bool wide) {
    const double most = wide ? 420 : 400;
    // Non-finite or narrow widths give one column.
    if (!std::isfinite(width) || width <= most)
        return 1;
    int columns = 1;
    // The loop adds a column while each column, after the gaps between them, would still be wider
    // than 400 (420 when wide). It stops at the first count that fits.
    while ((width - kGridGap * (columns - 1)) / columns > most)
        ++columns;
    return columns;
}

double sectionCardHeight(double textFactor) {
    // The text factor is clamped to 1–3, so heights run from 116 to 348. For example, 1.5 gives
    // 174.
    return 116 * std::clamp(textFactor, 1.0, 3.0);
}

std::vector<ShortcutCard> shortcutCards(int mistakes, int saved) {
    // The practice test card is always first. The mistakes and saved cards follow only for
    // positive counts, in that order.
    std::vector<ShortcutCard> cards = {
        {Shortcut::practiceTest, "practice-test", "Practice test", "Like test day", "timer", 0}};
    if (mistakes > 0)
        cards.push_back({Shortcut::mistakes, "my-mistakes", "My mistakes",
                         std::to_string(mistakes) + " to try again", "replay", 1});
    if (saved > 0)
        cards.push_back({Shortcut::saved, "saved-questions", "Saved",
                         std::to_string(saved) + " for later", "bookmark", 2});
    return cards;
}

std::string packHeading(const ContentPack& pack) {
    return pack.title + " · " + pack.grade;
}

std::string chooseTestLine(TestKind kind, int count) {
    return std::string(blurb(kind)) + " · " + std::to_string(count) + " questions";
}

} // namespace qv
