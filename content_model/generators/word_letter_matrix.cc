// Word and letter matrix: rows of letter groups in which every step to the right moves each
// letter the same number of places along the alphabet. Rule recorded in extra "rule" (see
// answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"rows":[[g,g,g],...,[g,g,null]],"shift":k}
//   Every group is the group to its left with each letter moved k places on (A → B for k = 1);
//   W is the last row's middle group moved k places, the only choice that does so.
// The hardest rows (difficulty 4 and 5) take two changes at once, recorded as "steps":[k1,k2]
// and "turn":true|false: the first step moves every letter k1 places and the second k2 (steps
// that change along the row, A B → B C → D E), and with "turn" each step also turns the group
// around (A B C → D C B → C D E for k = 1). Their tempting wrong choices make one of the two
// changes only.
// From grades 4 and up the middle rows (difficulty 3) are words: every row joins its first two
// words into one (sun   flower   sunflower), recorded as
//   {"kind":"word","key":W,"values":[...],"rows":[...],"join":"join"}.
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

std::string turned(std::string group) {
    std::reverse(group.begin(), group.end());
    return group;
}

// One step of a row: move every letter k places, then turn the group around when asked.
std::string stepped(const std::string& group, int k, bool turn) {
    return turn ? turned(moved(group, k)) : moved(group, k);
}

// How the letters change along a row, by difficulty and level: group size, the two steps and
// whether each step also turns the group around. Grade 3 meets one change at a time until the
// hardest items; from grade 4 the hardest take two changes at once.
struct LetterRule {
    int size;
    int k1, k2;
    bool turn;
};

LetterRule letterRule(int d, double f, Rng& rng) {
    static const int kSize[5] = {1, 1, 2, 2, 3};
    static const int kStep[5] = {1, 2, 1, 2, 1};
    if (d <= 3) {
        const int k = kStep[d - 1] + (f > 0.6 && d >= 3 ? 1 : 0);
        return {kSize[d - 1], k, k, false};
    }
    if (f <= 0.3) // grade 3: steps that grow along the row, then a step that turns the group
        return d == 4 ? LetterRule{2, 1, 2, false} : LetterRule{3, 1, 1, true};
    if (f <= 0.6) // grades 4-5: a turning step, then turning steps that grow
        return d == 4 ? LetterRule{3, 1 + static_cast<int>(rng.below(2)), 0, true}
                      : LetterRule{3, 1, 2, true};
    // Grades 6-8: longer turning steps, then turning steps that grow by two, either way.
    if (d == 4)
        return {3, 2 + static_cast<int>(rng.below(2)), 0, true};
    const int sign = rng.chance(0.5) ? 1 : -1;
    const int k1 = 1 + static_cast<int>(rng.below(2));
    return {3, sign * k1, sign * (k1 + 2), true};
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
    int version() const override { return 4; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Word and Letter Matrix", Battery::verbal,
                "The letters in each row change in the same way from left to right. Find the "
                "letters that belong where the question mark is.",
                "Seeing patterns in letters and the order of the alphabet."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        const double f = kit::levelFraction(pack);
        if (d == 3 && f > 0.3)
            return makeWords(pack, d, seed);
        Rng rng = kit::rngFor(seed, key() + "/" + pack.level + "/" + std::to_string(d));
        LetterRule rule = letterRule(d, f, rng);
        if (rule.k2 == 0)
            rule.k2 = rule.k1;
        if (d == 2 && f > 0.6 && rng.chance(0.5)) { // walking backwards through the alphabet
            rule.k1 = -rule.k1;
            rule.k2 = -rule.k2;
        }
        const int size = rule.size;
        const int lo = std::min({0, rule.k1, rule.k1 + rule.k2});
        const int hi = std::max({0, rule.k1, rule.k1 + rule.k2});
        const int span = (size - 1) + hi - lo;

        std::vector<std::vector<std::string>> rows;
        std::set<char> starts;
        for (int r = 0; r < 3; ++r) {
            char first;
            do
                first = static_cast<char>('A' - lo + rng.below(26 - span));
            while (!starts.insert(first).second);
            std::string g;
            for (int i = 0; i < size; ++i)
                g += static_cast<char>(first + i);
            const std::string second = stepped(g, rule.k1, rule.turn);
            rows.push_back({g, second, stepped(second, rule.k2, rule.turn)});
        }
        const std::string answer = rows[2][2];
        const std::string middle = rows[2][1];
        // The tempting wrong choices make one change only: the move without the turn, the turn
        // without the move, or the first step again where the step grows.
        std::vector<std::string> near;
        if (rule.turn) {
            near.push_back(moved(middle, rule.k2));
            near.push_back(turned(middle));
        }
        if (rule.k2 != rule.k1)
            near.push_back(stepped(middle, rule.k1, rule.turn));
        const int k = rule.k2;
        for (const auto& w :
             {stepped(middle, k + 1, rule.turn),
              stepped(middle, k - 1 == 0 ? 2 * k + 1 : k - 1, rule.turn), moved(answer, 1),
              moved(answer, -1), turned(answer), rows[1][2], stepped(middle, -k, rule.turn)})
            near.push_back(w);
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
        auto how = [](int k) {
            static const char* kWords[] = {"no", "one", "two", "three", "four", "five", "six"};
            const int m = std::min(std::abs(k), 6);
            const std::string n = m == 1 ? "one place" : std::string(kWords[m]) + " places";
            return n + (k > 0 ? " later" : " earlier");
        };
        std::string text;
        if (rule.k1 == rule.k2)
            text = "Each step to the right moves every letter " + how(rule.k2) +
                   " in the alphabet" + (rule.turn ? ", then turns the group around. " : ". ");
        else
            text = "The first step moves every letter " + how(rule.k1) +
                   " in the alphabet and the second step " + how(rule.k2) +
                   (rule.turn ? "; each step also turns the group around. " : ". ");
        if (rule.turn)
            text += spaced(middle) + " moved " + how(rule.k2) + " is " +
                    spaced(moved(middle, rule.k2)) + "; turned around, it is " + spaced(answer) +
                    ". " + spaced(moved(middle, rule.k2)) +
                    " makes the move but not the turn, and " + spaced(turned(middle)) +
                    " the turn but not the move.";
        else
            text += spaced(middle) + " becomes " + spaced(answer) + "." +
                    (rule.k1 != rule.k2 ? " " + spaced(moved(middle, rule.k1)) +
                                              " repeats the first step instead of the second."
                                        : "");
        item.explanation.text = kit::explain(text, letter);
        item.extra["rule"] = kit::wordRuleFor(
            item, spaced(answer),
            {{"rows", rowsJson}, {"steps", Json::array({rule.k1, rule.k2})}, {"turn", rule.turn}});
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
