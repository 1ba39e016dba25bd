#pragma once
// What the introduction, the profile picker and the child cards say and how they are laid
// out, as plain values: labels, avatar icons, card colours, the stat chips and the picker's
// card layout. No widgets here, so all of it is tested without a display.

#include "src/data/date_time.h"
#include "src/data/models.h"
#include "src/ui/color.h"

#include <string>
#include <vector>

namespace qv {

// "Kindergarten" for "K", else "Grade 3".
std::string gradeLabel(const std::string& grade);
// The name shown for a test id ("cogat" → "CogAT®"); an unknown id as it stands.
std::string testLabel(const std::string& test);
// The Material icon of an avatar key; "face" for a key that is not one of avatarKeys.
std::string avatarIcon(const std::string& key);

// A child card's colour by its position in the list (position mod 5).
struct CardColors {
    Color light;
    Color dark;
    Color pick(bool darkTheme) const { return darkTheme ? dark : light; }
};
CardColors childCardColors(int position);
// The card colour at 12% (18% in the dark theme): the goal chip's background.
Color cardTint(Color c, bool darkTheme);

// Answers in today's goal: one practice set (6 for K, 8 for grades 1 and 2, else 10).
int dailyGoal(const std::string& grade);

// The numbers a card shows.
struct CardStats {
    int streak = 0;
    int today = 0;
    int goal = 10;
};
CardStats cardStats(const std::vector<Attempt>& attempts, const std::string& grade, Instant now);

// Where a chip's icon colour comes from; the widget turns it into a colour of the theme.
enum class ChipTone { streak, outline, card, done };
enum class ChipBack { streak, tint };
struct StatChipText {
    std::string icon;
    ChipTone tone;
    ChipBack back;
    std::string value;
    std::string label;
    bool operator==(const StatChipText&) const = default;
};
// The flame chip: "{streak}" and "day in a row" / "days in a row".
StatChipText streakChip(int streak);
// The goal chip: "{today}/{goal}" and "today's goal" until the goal is reached, then "Done!" and
// "today".
StatChipText goalChip(int today, int goal);

// What a screen reader says for a card, after the nickname: "Grade 2, CogAT®, 3 days in a
// row, 4/8 today's goal".
std::string childCardDescription(const ChildProfile& child, const CardStats& stats);

// How the picker lays out its cards in a content area of the given width.
struct PickerLayout {
    bool large = false;    // one large card
    int columns = 1;       // cards per row
    double cardWidth = 0;  // each card's width
    double spacing = 14;   // between cards, both ways
    double blockWidth = 0; // the cards' rows together
};
// Wide windows with two or more children wrap 420-wide cards 16 apart; otherwise one card per
// line, at most 640 wide, 14 apart, large when there is exactly one child.
PickerLayout pickerLayout(int children, bool wide, double available);

} // namespace qv
