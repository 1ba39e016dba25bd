// Word and letter matrix: rows of letter groups in which every step to the right moves each
// letter the same number of places along the alphabet. Rule recorded in extra "rule" (see
// answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"rows":[[g,g,g],...,[g,g,null]],"shift":k}
//   Every group is the group to its left with each letter moved k places on (A → B for k = 1);
//   W is the last row's middle group moved k places, the only choice that does so.
#include "content_model/generators/word_letter_matrix.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <set>

namespace qv::gen {
namespace {

std::string moved(const std::string& group, int k) {
    std::string out = group;
    for (auto& c : out)
        c = static_cast<char>(c + k);
    return out;
}

class WordLetterMatrix : public SectionGenerator {
public:
    std::string key() const override { return "word_letter_matrix"; }
    int version() const override { return 2; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Word and Letter Matrix", Battery::verbal,
                "The letters in each row change in the same way from left to right. Find the "
                "letters that belong where the question mark is.",
                "Seeing patterns in letters and the order of the alphabet."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        const double f = kit::levelFraction(pack);
        // Group size and step by difficulty; older levels take longer steps sooner.
        static const int kSize[5] = {1, 1, 2, 2, 3};
        static const int kStep[5] = {1, 2, 1, 2, 1};
        const int size = kSize[d - 1];
        int step = kStep[d - 1] + (f > 0.6 && d >= 3 ? 1 : 0);
        Rng rng = kit::rngFor(seed, key() + "/" + pack.level + "/" + std::to_string(d));
        if (d == 4 && rng.chance(0.5))
            step = -step; // walking backwards through the alphabet
        const int span = (size - 1) + 2 * std::abs(step);

        std::vector<std::vector<std::string>> rows;
        std::set<char> starts;
        for (int r = 0; r < 3; ++r) {
            char first;
            do
                first =
                    static_cast<char>('A' + (step > 0 ? rng.below(26 - span)
                                                      : span - (size - 1) + rng.below(26 - span)));
            while (!starts.insert(first).second);
            std::string g;
            for (int i = 0; i < size; ++i)
                g += static_cast<char>(first + i);
            rows.push_back({g, moved(g, step), moved(g, 2 * step)});
        }
        const std::string answer = rows[2][2];
        const std::string middle = rows[2][1];
        std::vector<std::string> near{moved(middle, step + 1),
                                      moved(middle, step - 1 == 0 ? 2 * step + 1 : step - 1),
                                      moved(answer, 1),
                                      moved(answer, -1),
                                      std::string(answer.rbegin(), answer.rend()),
                                      rows[1][2],
                                      moved(middle, -step)};
        std::vector<std::string> wrong;
        for (const auto& w : near) {
            bool ok = w != answer && std::find(wrong.begin(), wrong.end(), w) == wrong.end();
            for (char c : w)
                ok = ok && c >= 'A' && c <= 'Z';
            if (ok && wrong.size() + 1 < static_cast<std::size_t>(pack.choices))
                wrong.push_back(w);
        }
        // Short groups have few near misses; fill up with other groups of the same length.
        while (wrong.size() + 1 < static_cast<std::size_t>(pack.choices)) {
            const std::string w = moved(answer, rng.range(-5, 5));
            bool ok = w != answer && std::find(wrong.begin(), wrong.end(), w) == wrong.end();
            for (char c : w)
                ok = ok && c >= 'A' && c <= 'Z';
            if (ok)
                wrong.push_back(w);
        }

        // Letters stand apart so each is read as a letter, never run together as a word.
        auto spaced = [](const std::string& g) {
            std::string out;
            for (char c : g) {
                if (!out.empty())
                    out += ' ';
                out += c;
            }
            return out;
        };
        for (auto& w : wrong)
            w = spaced(w);

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"letter patterns", "alphabet order"});
        std::string grid;
        Json rowsJson = Json::array();
        for (int r = 0; r < 3; ++r) {
            const bool last = r == 2;
            grid += spaced(rows[r][0]) + "   " + spaced(rows[r][1]) + "   " +
                    (last ? "?" : spaced(rows[r][2])) + "\n";
            rowsJson.push_back(
                last ? Json{spaced(rows[r][0]), spaced(rows[r][1]), nullptr}
                     : Json{spaced(rows[r][0]), spaced(rows[r][1]), spaced(rows[r][2])});
        }
        item.stem.text = grid + "Which letters belong where the question mark is?";
        const std::string letter =
            kit::placeChoices(item, {spaced(answer), "", nullptr}, kit::asTextChoices(wrong), rng);
        const std::string how =
            std::abs(step) == 1 ? "one place" : std::to_string(std::abs(step)) + " places";
        item.explanation.text =
            kit::explain("Each step to the right moves every letter " + how +
                             (step > 0 ? " later" : " earlier") + " in the alphabet. " +
                             spaced(middle) + " becomes " + spaced(answer) + ".",
                         letter);
        item.extra["rule"] =
            kit::wordRuleFor(item, spaced(answer), {{"rows", rowsJson}, {"shift", step}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeWordLetterMatrixGenerator() {
    return std::make_unique<WordLetterMatrix>();
}

} // namespace qv::gen
