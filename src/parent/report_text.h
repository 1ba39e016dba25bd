#pragma once
// What the report pieces say: the score summary's four cells and the tally table's header and
// rows, worked out from tallies without a display.

#include "src/data/stats.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// right × 100 ÷ total rounded to the nearest whole number, halves away from zero; 0 with no
// answers.
int roundedPercent(int right, int total);
inline int roundedPercent(const Tally& t) {
    return roundedPercent(t.right, t.total());
}

// The text with its first character in upper case; empty text stays empty.
std::string capital(std::string text);

// The tally table's first header cell: the title's last word, capitalised ("Accuracy by
// section" gives "Section").
std::string tableHeaderWord(const std::string& title);

struct SummaryCell {
    std::string value;
    std::string label;
};

// "{p}%" accuracy, the right count, the wrong count and the average time per question.
std::array<SummaryCell, 4> scoreSummaryCells(const Tally& tally);

// One row of the tally table; a row without answers has "–" in every number cell.
struct TallyRowText {
    std::string label;
    double fraction = 0; // right ÷ total, for the row's bar
    std::string right, wrong, percent, time;
    bool total = false; // the summing last row
};

inline constexpr const char* kNoValue = "–";

// The rows as given, then a "Total" row when there are two rows or more. time stays empty
// without the time column.
std::vector<TallyRowText> tallyRows(const std::vector<std::pair<std::string, Tally>>& rows,
                                    bool showTime);

} // namespace qv
