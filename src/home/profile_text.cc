/*
 * Text and choices for the profile picker's child cards: grade and test labels, avatar icons, card
 * colour pairs and their tint, the daily goal by grade, the streak and goal chips and the spoken
 * card description, and the picker's layout. cardStats gathers streak, today's count and goal,
 * which the chips and childCardDescription turn into text.
 */
#include "src/home/profile_text.h"

#include "src/data/stats.h"
#include "src/data/streak.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

std::string gradeLabel(const std::string& grade) {
    return grade == "K" ? "Kindergarten" : "Grade " + grade;
}

std::string testLabel(const std::string& test) {
    // A test key testName does not know is shown as the key itself.
    return testName(test).value_or(test);
}

std::string avatarIcon(const std::string& key) {
    // The bird of "vik" is Flutter's Dash: the one cartoon bird of the icon set.
    static const std::map<std::string, std::string> icons = {
        {"vik", "flutter_dash"},     {"fox", "pets"},
        {"rocket", "rocket_launch"}, {"star", "star"},
        {"cat", "emoji_nature"},     {"dino", "egg_alt"},
        {"robot", "smart_toy"},      {"flower", "local_florist"},
    };
    auto it = icons.find(key);
    // Any avatar key not in the table gets "face".
    return it == icons.end() ? "face" : it->second;
}

CardColors childCardColors(int position) {
    static const CardColors pairs[] = {
        {Color::rgb(0x2F6F5E), Color::rgb(0x8FD6BF)}, {Color::rgb(0x854F0B), Color::rgb(0xFAC775)},
        {Color::rgb(0x185FA5), Color::rgb(0x85B7EB)}, {Color::rgb(0x534AB7), Color::rgb(0xAFA9EC)},
        {Color::rgb(0x993C1D), Color::rgb(0xF0997B)},
    };
    // The double modulo keeps negative positions in range: −1 gives (−1 + 5) % 5 = 4, the last
    // pair, and 7 gives 2.
    return pairs[((position % 5) + 5) % 5];
}

Color cardTint(Color c, bool darkTheme) {
    // The tint is the colour at 18% alpha in the dark theme and 12% in the light one.
    return c.withAlpha(darkTheme ? 0.18 : 0.12);
}

int dailyGoal(const std::string& grade) {
    if (grade == "K")
        return 6;
    if (grade == "1" || grade == "2")
        return 8;
    return 10;
}

CardStats cardStats(const std::vector<Attempt>& attempts, const std::string& grade, Instant now) {
    return {practiceStreak(attempts, now), countToday(attempts, now), dailyGoal(grade)};
}

StatChipText streakChip(int streak) {
    // A streak of 0 uses the outline tone; only exactly 1 takes the singular "day in a row".
    return {"local_fire_department", streak >= 1 ? ChipTone::streak : ChipTone::outline,
            ChipBack::streak, std::to_string(streak),
            streak == 1 ? "day in a row" : "days in a row"};
}

StatChipText goalChip(int today, int goal) {
    // Meeting or passing the goal counts as done, e.g. 9 answers against a goal of 8.
    if (today >= goal)
        return {"check_circle", ChipTone::done, ChipBack::tint, "Done!", "today"};
    return {"flag", ChipTone::card, ChipBack::tint,
            std::to_string(today) + "/" + std::to_string(goal), "today's goal"};
}

std::string childCardDescription(const ChildProfile& child, const CardStats& stats) {
    const StatChipText streak = streakChip(stats.streak);
    const StatChipText goal = goalChip(stats.today, stats.goal);
    // For a kindergarten child with a one-day streak who met the goal this reads "Kindergarten,
    // {test}, 1 day in a row, Done! today".
    return gradeLabel(child.grade) + ", " + testLabel(child.test) + ", " + streak.value + " " +
           streak.label + ", " + goal.value + " " + goal.label;
}

PickerLayout pickerLayout(int children, bool wide, double available) {
    PickerLayout l;
    // A negative width is treated as 0; a wide layout then gives floor(16 / 436) = 0 columns,
    // which the clamp raises to 1.
    available = std::max(0.0, available);
    if (wide && children >= 2) {
        l.spacing = 16;
        l.cardWidth = std::min(420.0, available);
        // With 3 children in 900 wide: floor((900 + 16) / 436) = 2 columns, capped at the number
        // of children, and blockWidth = 2 × 420 + 16 = 856.
        l.columns =
            std::clamp(int(std::floor((available + l.spacing) / (420 + l.spacing))), 1, children);
    } else {
        l.spacing = 14;
        // Narrow or single-child layouts use one column; the large card is used only when there is
        // exactly one child.
        l.large = children == 1;
        l.cardWidth = std::min(640.0, available);
        l.columns = 1;
    }
    l.blockWidth = l.columns * l.cardWidth + (l.columns - 1) * l.spacing;
    return l;
}

} // namespace qv
