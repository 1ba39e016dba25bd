/*
 * Works out the words on the done page and the round report from plain numbers and answer logs,
 * with no widgets involved. `lowScore` sets the single threshold that both `doneSpoken` and
 * `doneRemark` rely on. `roundTallies` and `reportLines` each walk the log once, in the order the
 * answers were given.
 */
#include "src/play/done_text.h"

#include "src/parent/report_text.h"

#include <algorithm>
#include <map>

namespace qv {

bool lowScore(int right, int total) {
    // The threshold is strictly less than half: 3 of 6 gives 6 < 6, which is not low, while 2 of 5
    // gives 4 < 5, which is low. A total of 0 is never low.
    return right * 2 < total;
}

std::string doneSpoken(int right, int total) {
    return lowScore(right, total) ? "Good try! Let's do some more."
                                  : "Great work! Look at all your stars.";
}

std::string doneRemark(int right, int total) {
    // Without the total > 0 check, 0 of 0 would count as every one right; instead it falls through
    // to "Nice work".
    if (total > 0 && right == total)
        return "Every one right. Great thinking!";
    if (lowScore(right, total))
        return "Keep going. Practice makes progress.";
    return "Nice work. Practice makes progress.";
}

std::string correctLine(int right, int total) {
    return std::to_string(right) + " of " + std::to_string(total) + " correct";
}

std::string percentLine(int right, int total) {
    return std::to_string(roundedPercent(right, total)) + "%";
}

std::string reviewMistakesLabel(int mistakes) {
    return "Review my mistakes (" + std::to_string(mistakes) + ")";
}

RoundTallies roundTallies(const std::vector<RoundAnswer>& log) {
    RoundTallies out;
    // Map entries are created on first use, so only bands that have answers appear, in the map's
    // key order.
    std::map<Band, Tally> bands; // ordered easier, medium, harder
    for (const RoundAnswer& a : log) {
        // An answer counts as right only when the chosen string equals the item's answer exactly.
        const bool right = a.chosen == a.item.answer;
        out.all.add(right, a.took);
        bands[bandOf(a.item.difficulty)].add(right, a.took);
    }
    out.bands.assign(bands.begin(), bands.end());
    return out;
}

std::string timeInAll(const Tally& all) {
    return shortDuration(all.time()) + " in all";
}

std::vector<ReportLine> reportLines(const std::vector<RoundAnswer>& log) {
    std::vector<ReportLine> out;
    int n = 0;
    for (const RoundAnswer& a : log) {
        ReportLine line;
        line.right = a.chosen == a.item.answer;
        // Question numbers start at 1 and follow the log's order.
        const std::string q = "Question " + std::to_string(++n) + ": ";
        line.title = line.right ? q + "right (" + a.chosen + ")"
                                : q + "chose " + a.chosen + ", answer " + a.item.answer;
        // A negative time is shown as zero rather than being passed to the formatter.
        line.detail = std::string(label(bandOf(a.item.difficulty))) + " · " +
                      shortDuration(std::max(a.took, std::chrono::milliseconds(0)));
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace qv
