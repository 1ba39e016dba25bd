#pragma once
// What the done page says: the lines under the stars or the score, and the round report's
// tallies and per-answer lines, worked out from the round's answers without a display.

#include "content_model/item.h"
#include "src/data/stats.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// One answer of the round, in the order given.
struct RoundAnswer {
    Item item;
    std::string chosen;
    std::chrono::milliseconds took;
};

// Fewer than half right (3 of 6 is not low).
bool lowScore(int right, int total);
// Said on arrival, and shown under the stars for packs not for readers.
std::string doneSpoken(int right, int total);
// The remark under the stars or the score.
std::string doneRemark(int right, int total);
// For readers: "{right} of {total} correct" and "{p}%".
std::string correctLine(int right, int total);
std::string percentLine(int right, int total);
// "Review my mistakes ({m})".
std::string reviewMistakesLabel(int mistakes);

// The whole round and each band with answers, in the order easier, medium, harder. Each answer
// counts at most 2 minutes.
struct RoundTallies {
    Tally all;
    std::vector<std::pair<Band, Tally>> bands;
};
RoundTallies roundTallies(const std::vector<RoundAnswer>& log);

// "{time} in all" of the clamped sum.
std::string timeInAll(const Tally& all);

// One dense line per answer: "Question {n}: right ({chosen})" or "Question {n}: chose {chosen},
// answer {answer}", and under it "{band label} · {duration}".
struct ReportLine {
    bool right = false;
    std::string title;
    std::string detail;
};
std::vector<ReportLine> reportLines(const std::vector<RoundAnswer>& log);

} // namespace qv
