#pragma once
// What the home screen says and chooses, apart from layout: the greeting, the streak pill,
// today's goal, the next section to practise, the lines of section and shortcut cards, section
// icons, card colours and the number of grid columns. No widgets here.

#include "src/content/content_pack.h"
#include "src/data/stats.h"
#include "src/data/test_kind.h"
#include "src/ui/color.h"
#include "src/ui/quor_colors.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qv {

using StatsMap = nlohmann::ordered_map<std::string, SectionStats>;

// "Good morning" (hours 0 to 11), "Good afternoon" (12 to 16), "Good evening" (17 to 23).
std::string greeting(int hour);

struct PillText {
    std::string text;    // "Start!" or the streak
    std::string tooltip; // "Start a streak today!", "1 day", "{s} days in a row"
};
PillText streakPill(int streak);

// 100 × correct ÷ answered to the nearest whole number, halves away from zero; 0 without
// answers.
int percentRight(int correct, int answered);

struct TodayText {
    bool done = false;
    double fraction = 0;              // the ring's fill, 0 … 1
    std::string count;                // inside the ring when not done: today's answers
    std::string ofGoal;               // "of {n}"
    std::string ringLabel;            // "Today's goal done" / "Today's goal: {a} of {n}"
    std::string left;                 // "Done!" / "{n − a} more to go"
    std::optional<std::string> soFar; // "{p}% right so far", once the pack has answers
};
TodayText todayText(int answeredToday, int goal, const StatsMap& stats);

// The section with the fewest answers, the earlier in pack order among equals; none when the
// pack has no sections.
const PackSection* nextUpSection(const ContentPack& pack, const StatsMap& stats);

// "Not started", or "{answered} answered · {p}% right".
std::string sectionLine(const std::optional<SectionStats>& stats);

// The Material icon of a section: by its key, else by its battery, else "extension".
std::string sectionIcon(const std::string& key, const std::string& battery);

// The tile colour of a card by its position: the night set's tile(position + 2) in the dark
// theme, else clays[position mod their number].
Color clayColour(const QuorColors& colors, bool dark, int position);

// The smallest number of columns at which a card is no wider than 420 (wide layout) or 400,
// cards 12 apart, in the given width.
int gridColumns(double width, bool wide);
inline constexpr double kGridGap = 12;
// A section card's height for the text-size factor (clamped to 1 … 3).
double sectionCardHeight(double textFactor);

enum class Shortcut { practiceTest, mistakes, saved };
struct ShortcutCard {
    Shortcut kind;
    std::string key;   // control key
    std::string title; // one line
    std::string line;  // under the title
    std::string icon;
    int colour; // position for clayColour
};
// The practice-test card always, then "My mistakes" and "Saved" when they have questions.
std::vector<ShortcutCard> shortcutCards(int mistakes, int saved);

// "{title} · {grade}" of the pack, for the heading row.
std::string packHeading(const ContentPack& pack);
// "{blurb} · {count} questions".
std::string chooseTestLine(TestKind kind, int count);

} // namespace qv
