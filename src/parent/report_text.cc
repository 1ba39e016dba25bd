/*
 * Turns tallies into the words and numbers the report shows, with no widgets involved. Percentages
 * are rounded in integer arithmetic, the header word is the title's last word capitalised, and the
 * summary has four cells. tallyRows sends each labelled tally through rowText and adds its right,
 * wrong and ms into one Tally. That sum becomes a Total row flagged total, but only when there are
 * two rows or more.
 */
#include "src/parent/report_text.h"

#include <glib.h>

namespace qv {

int roundedPercent(int right, int total) {
    // A total of zero or less returns 0, so the division below never divides by zero.
    if (total <= 0)
        return 0;
    // In whole numbers, so an exact half such as 12.5 never misrounds.
    const long long num = 200LL * right, den = 2LL * total;
    // Doubling both sides lets the half be added as a whole number: (200·right + total) ÷
    // (2·total). For example, 1 of 8 gives (200 + 8) ÷ 16 = 13, so 12.5 rounds up. A negative
    // numerator is mirrored so its halves also round away from zero.
    return int(num >= 0 ? (num + total) / den : -((-num + total) / den));
}

std::string capital(std::string text) {
    if (text.empty())
        return text;
    // The first character may take more than one byte.
    const char* next = g_utf8_next_char(text.c_str());
    const size_t n = size_t(next - text.c_str());
    // Only the first character's n bytes are upper-cased, and the result may be a different byte
    // length than n.
    gchar* up = g_utf8_strup(text.c_str(), gssize(n));
    std::string out = std::string(up) + text.substr(n);
    // g_utf8_strup returns newly allocated text, freed once it has been copied into out.
    g_free(up);
    return out;
}

std::string tableHeaderWord(const std::string& title) {
    // Trailing spaces are skipped, and empty or all-space titles give empty text.
    const auto end = title.find_last_not_of(' ');
    if (end == std::string::npos)
        return {};
    const auto space = title.rfind(' ', end);
    // Without an earlier space the whole trimmed title is the word. For "Accuracy by section" the
    // end is 18 and the space is 11, so start is 12 and the word is "section".
    const auto start = space == std::string::npos ? 0 : space + 1;
    return capital(title.substr(start, end + 1 - start));
}

std::array<SummaryCell, 4> scoreSummaryCells(const Tally& tally) {
    return {{{std::to_string(roundedPercent(tally)) + "%", "accuracy"},
             {std::to_string(tally.right), "right"},
             {std::to_string(tally.wrong), "wrong"},
             {shortDuration(tally.average()), "per question"}}};
}

namespace {

TallyRowText rowText(std::string label, const Tally& t, bool showTime) {
    TallyRowText row;
    row.label = std::move(label);
    if (t.total() == 0) {
        // The number cells get the dash and fraction stays 0. time is filled only when the column
        // is shown and stays empty otherwise.
        row.right = row.wrong = row.percent = kNoValue;
        if (showTime)
            row.time = kNoValue;
        return row;
    }
    row.fraction = double(t.right) / t.total();
    row.right = std::to_string(t.right);
    row.wrong = std::to_string(t.wrong);
    row.percent = std::to_string(roundedPercent(t));
    if (showTime)
        row.time = shortDuration(t.average());
    return row;
}

} // namespace

std::vector<TallyRowText> tallyRows(const std::vector<std::pair<std::string, Tally>>& rows,
                                    bool showTime) {
    std::vector<TallyRowText> out;
    Tally sum;
    for (const auto& [label, t] : rows) {
        out.push_back(rowText(label, t, showTime));
        sum.right += t.right;
        sum.wrong += t.wrong;
        sum.ms += t.ms;
    }
    // A single row would only repeat itself as its own total.
    if (rows.size() >= 2) {
        out.push_back(rowText("Total", sum, showTime));
        out.back().total = true;
    }
    return out;
}

} // namespace qv
