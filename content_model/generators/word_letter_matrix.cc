// Word and letter matrix: rows of letter groups in which every step to the right moves each
// letter the same number of places along the alphabet. Rule recorded in extra "rule" (see
// answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"rows":[[g,g,g],...,[g,g,null]],"shift":k}
//   Every group is the group to its left with each letter moved k places on (A → B for k = 1);
//   W is the last row's middle group moved k places, the only choice that does so.
// From grades 4 and up the harder rows are words: every row joins its first two words into one
// (sun   flower   sunflower) or takes a joined word apart (rainbow   rain   bow), recorded as
//   {"kind":"word","key":W,"values":[...],"rows":[...],"join":"join"|"first"|"second"}.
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

// Joined words whose two halves are words a child reads on their own, easy to hard.
const std::vector<std::pair<const char*, const char*>> kCompounds{
    {"sun", "flower"},    {"rain", "bow"},     {"foot", "ball"},   {"star", "fish"},
    {"snow", "man"},      {"cup", "cake"},     {"pan", "cake"},    {"butter", "fly"},
    {"tooth", "brush"},   {"bed", "room"},     {"play", "ground"}, {"sea", "shell"},
    {"door", "bell"},     {"fire", "man"},     {"hand", "bag"},    {"home", "work"},
    {"note", "book"},     {"sun", "set"},      {"rain", "coat"},   {"snow", "flake"},
    {"foot", "print"},    {"star", "light"},   {"book", "shelf"},  {"cup", "board"},
    {"door", "way"},      {"fire", "place"},   {"hand", "shake"},  {"home", "town"},
    {"note", "pad"},      {"sea", "weed"},     {"bed", "time"},    {"play", "mate"},
    {"water", "fall"},    {"light", "house"},  {"back", "pack"},   {"ear", "ring"},
    {"hair", "cut"},      {"head", "line"},    {"key", "board"},   {"land", "mark"},
    {"moon", "light"},    {"news", "paper"},   {"over", "flow"},   {"pass", "word"},
    {"sand", "storm"},    {"ship", "wreck"},   {"side", "walk"},   {"tea", "spoon"},
    {"thunder", "storm"}, {"under", "ground"}, {"war", "fare"},    {"water", "melon"},
    {"wheel", "chair"},   {"wind", "mill"},    {"blue", "print"},  {"break", "through"},
    {"counter", "part"},  {"dead", "line"},    {"fore", "cast"},   {"frame", "work"},
    {"grand", "stand"},   {"hall", "mark"},    {"high", "light"},  {"horse", "power"},
    {"life", "style"},    {"out", "come"},     {"over", "look"},   {"stand", "point"},
    {"thresh", "old"},    {"trade", "mark"},   {"under", "stand"}, {"water", "shed"},
    {"work", "shop"},     {"up", "hold"},      {"with", "stand"},  {"worth", "while"},
};

struct WordRows {
    std::vector<std::vector<std::string>> rows; // last row's asked cell left out
    std::string answer, how;
    std::vector<std::string> wrong;
};

// Three rows of the same joining rule: "join" asks the joined word, "first" and "second" a
// half of a joined word shown first.
WordRows wordRows(const PackContext& pack, int d, std::uint64_t seed, std::size_t choices) {
    const double f = kit::levelFraction(pack);
    const std::string mode = d == 3 ? "join" : d == 4 ? "second" : "first";
    // Older packs reach further into the table (rarer words), with a shared middle.
    const std::size_t n = kCompounds.size();
    const std::size_t from = static_cast<std::size_t>(f * 0.45 * n), width = n * 55 / 100;
    Rng rng(Rng::mix(seed, "word_letter_matrix/words/" + pack.level));
    std::vector<std::size_t> picks;
    while (picks.size() < 3) {
        const std::size_t i = from + rng.below(width);
        bool ok = true;
        for (std::size_t p : picks)
            ok = ok && std::string(kCompounds[p].first) != kCompounds[i].first &&
                 std::string(kCompounds[p].second) != kCompounds[i].second;
        if (ok)
            picks.push_back(i);
    }
    WordRows w;
    for (int r = 0; r < 3; ++r) {
        const std::string a = kCompounds[picks[r]].first, b = kCompounds[picks[r]].second;
        if (mode == "join")
            w.rows.push_back({a, b, a + b});
        else
            w.rows.push_back({a + b, mode == "second" ? a : b, mode == "second" ? b : a});
    }
    const std::string a = kCompounds[picks[2]].first, b = kCompounds[picks[2]].second;
    w.answer = w.rows[2][2];
    std::vector<std::string> near;
    if (mode == "join") {
        near.push_back(b + a);                // the halves the other way round
        for (const auto& [x, y] : kCompounds) // another word the first half begins
            if (x == a && std::string(y) != b)
                near.push_back(a + y);
        for (const auto& [x, y] : kCompounds)
            if (y == b && std::string(x) != a)
                near.push_back(x + b);
        near.push_back(a + b + "s");
        w.how = "Each row puts its first two words together into one word. " + a + " and " + b +
                " make " + a + b + ".";
    } else {
        const std::string shown = w.rows[2][1];
        near.push_back(shown);                // the half already shown
        near.push_back(a + b);                // the whole word again
        for (const auto& [x, y] : kCompounds) // the other half of another joined word
            if (mode == "second" ? std::string(x) == a && std::string(y) != b
                                 : std::string(y) == b && std::string(x) != a)
                near.push_back(mode == "second" ? y : x);
        w.how = "Each row takes the first word apart: the second word is one part, the third is "
                "the part that is left. " +
                a + b + " without " + shown + " leaves " + w.answer + ".";
    }
    for (int r = 0; r < 2; ++r)
        near.push_back(w.rows[r][2]);
    for (const auto& x : near)
        if (x != w.answer && std::find(w.wrong.begin(), w.wrong.end(), x) == w.wrong.end() &&
            w.wrong.size() + 1 < choices)
            w.wrong.push_back(x);
    for (std::size_t i = 0; w.wrong.size() + 1 < choices; ++i) {
        const auto& [x, y] = kCompounds[(picks[2] + 7 * (i + 1)) % n];
        const std::string other = mode == "join" ? std::string(x) + y : std::string(y);
        if (other != w.answer && std::find(w.wrong.begin(), w.wrong.end(), other) == w.wrong.end())
            w.wrong.push_back(other);
    }
    w.rows[2][2] = "";
    (void)mode;
    return w;
}

class WordLetterMatrix : public SectionGenerator {
public:
    std::string key() const override { return "word_letter_matrix"; }
    int version() const override { return 3; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Word and Letter Matrix", Battery::verbal,
                "The letters in each row change in the same way from left to right. Find the "
                "letters that belong where the question mark is.",
                "Seeing patterns in letters and the order of the alphabet."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        const double f = kit::levelFraction(pack);
        if (d >= 3 && f > 0.3)
            return makeWords(pack, d, seed);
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

private:
    Generated makeWords(const PackContext& pack, int d, std::uint64_t seed) const {
        WordRows w = wordRows(pack, d, seed, static_cast<std::size_t>(pack.choices));
        Rng rng = kit::rngFor(seed, key() + "/words");
        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"word patterns", "word parts"});
        std::string grid;
        Json rowsJson = Json::array();
        for (int r = 0; r < 3; ++r) {
            const bool last = r == 2;
            grid +=
                w.rows[r][0] + "   " + w.rows[r][1] + "   " + (last ? "?" : w.rows[r][2]) + "\n";
            rowsJson.push_back(last ? Json{w.rows[r][0], w.rows[r][1], nullptr}
                                    : Json{w.rows[r][0], w.rows[r][1], w.rows[r][2]});
        }
        item.stem.text = grid + "Which word belongs where the question mark is?";
        const std::string letter =
            kit::placeChoices(item, {w.answer, "", nullptr}, kit::asTextChoices(w.wrong), rng);
        item.explanation.text = kit::explain(w.how, letter);
        item.extra["rule"] = kit::wordRuleFor(item, w.answer,
                                              {{"rows", rowsJson},
                                               {"join", d == 3   ? "join"
                                                        : d == 4 ? "second"
                                                                 : "first"}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeWordLetterMatrixGenerator() {
    return std::make_unique<WordLetterMatrix>();
}

} // namespace qv::gen
