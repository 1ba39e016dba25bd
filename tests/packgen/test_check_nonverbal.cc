// Boxes of line pictures laid over each other: the checker makes the missing picture again from
// the pictures shown, under every reading that fits the full rows, and holds the box's kind of
// rule to its level's row.

#include "tools/packgen/check_nonverbal.h"

#include <gtest/gtest.h>

namespace qv::packgen {
namespace {

// Lines on a 3 × 3 grid of points.
const Json kTop{0, 0, 2, 0}, kBottom{0, 2, 2, 2}, kLeft{0, 0, 0, 2}, kRight{2, 0, 2, 2},
    kMidV{1, 0, 1, 2}, kMidH{0, 1, 2, 1}, kDiag{0, 0, 2, 2}, kAnti{2, 0, 0, 2};

Json pic(std::initializer_list<Json> lines) {
    return Json(lines);
}

// A 2 × 3 box with the choices given; the first choice is the key.
Json box(const Json& rows, std::initializer_list<Json> choices, const std::string& answer = "A") {
    Json item{{"subtest", "reasoning_by_analogy"}, {"answer", answer}};
    item["rule"] = Json{{"kind", "figures"}, {"op", "overlay"}, {"rows", rows}};
    item["rule"]["values"] = Json(choices);
    item["choices"] = Json::array();
    for (std::size_t i = 0; i < choices.size(); ++i)
        item["choices"].push_back(Json{{"id", std::string(1, char('A' + i))}});
    return item;
}

// Rows where the third picture keeps only the lines the first two do not share.
const Json kUnshared{{pic({kTop, kLeft}), pic({kTop, kRight}), pic({kLeft, kRight})},
                     {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}};
// Rows where the third picture keeps every line of both.
const Json kAll{{pic({kTop, kLeft}), pic({kTop, kRight}), pic({kTop, kLeft, kRight})},
                {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}};

TEST(OverlayBoxes, TheGapIsMadeAgainFromThePicturesShown) {
    struct Case {
        const char* what;
        Json item;
        std::string want; // "" or a part of the problem named
    };
    const Json unsharedKey = pic({kMidV, kMidH}), allKey = pic({kMidV, kMidH, kDiag});
    const Case cases[] = {
        {"only the unshared lines, near misses offered",
         box(kUnshared, {unsharedKey, allKey, pic({kMidV}), pic({kMidV, kMidH, kTop})}), ""},
        {"every line of both", box(kAll, {allKey, unsharedKey, pic({kMidV, kDiag})}), ""},
        {"the key drawn as two half lines is still the key",
         box(kAll, {pic({kMidV, {0, 0, 1, 1}, {1, 1, 2, 2}, kMidH}), unsharedKey}), ""},
        {"a choice that is the key with a line drawn in halves also fits",
         box(kAll, {allKey, pic({kMidV, kMidH, {0, 0, 1, 1}, {1, 1, 2, 2}})}), "both satisfy"},
        {"the key names the wrong choice", box(kUnshared, {allKey, unsharedKey}),
         "the rule gives B"},
        {"one row keeps every line, the other only the unshared ones",
         box(Json{{pic({kTop, kLeft}), pic({kTop, kRight}), pic({kTop, kLeft, kRight})},
                  {pic({kMidV, kDiag}), pic({kDiag, kMidH}), pic({kMidV, kMidH})},
                  {pic({kBottom}), pic({kAnti}), nullptr}},
             {pic({kBottom, kAnti})}),
         "no way of laying"},
        {"full rows share no line, so both readings fit and they fill the gap differently",
         box(Json{{pic({kTop}), pic({kLeft}), pic({kTop, kLeft})},
                  {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}},
             {allKey, unsharedKey}),
         "fill the gap differently"},
        {"the third picture copies the first",
         box(Json{{pic({kTop, kLeft}), pic({kTop}), pic({kTop, kLeft})},
                  {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}},
             {allKey, unsharedKey}),
         "one of the first two"},
    };
    for (const auto& c : cases) {
        const std::string got = checkNonverbalRule(c.item);
        if (c.want.empty())
            EXPECT_EQ(got, "") << c.what;
        else
            EXPECT_NE(got.find(c.want), std::string::npos) << c.what << ": " << got;
    }
}

TEST(OverlayBoxes, KindsOfRuleAreHeldToTheLevel) {
    const Json unshared = box(kUnshared, {pic({kMidV, kMidH}), pic({kMidV, kMidH, kDiag})});
    const Json all = box(kAll, {pic({kMidV, kMidH, kDiag}), pic({kMidV, kMidH})});
    auto cell = [](const std::string& colour, int size) {
        return Json{{"shape", "star"}, {"colour", colour}, {"pat", "solid"}, {"size", size},
                    {"rot", 0},        {"count", 1},       {"inner", ""},    {"mark", -1}};
    };
    // Colour changes along the rows, size down the columns: two rules.
    Json changes{{"subtest", "reasoning_by_analogy"}, {"answer", "A"}};
    changes["rule"] = Json{{"kind", "figures"},
                           {"op", "matrix"},
                           {"rows",
                            {{cell("blue", 1), cell("yellow", 1), cell("black", 1)},
                             {cell("blue", 3), cell("yellow", 3), nullptr}}},
                           {"values", {cell("black", 3), cell("black", 1)}}};
    changes["choices"] = Json::array({Json{{"id", "A"}}, Json{{"id", "B"}}});
    struct Case {
        const char* slug;
        int difficulty;
        const Json& item;
        bool fine;
    };
    const Case cases[] = {
        {"nnat-f", 5, unshared, true},  {"nnat-f", 5, all, false},
        {"nnat-f", 5, changes, false},  {"nnat-f", 4, all, true},
        {"nnat-f", 4, unshared, true},  {"nnat-e", 5, all, true},
        {"nnat-e", 5, unshared, false}, {"nnat-d", 3, all, false},
        {"nnat-d", 3, changes, true},
    };
    for (const auto& c : cases) {
        PackView pack;
        pack.slug = c.slug;
        Json item = c.item;
        item["difficulty"] = c.difficulty;
        const std::string got = checkNonverbalItem(pack, item);
        EXPECT_EQ(got.empty(), c.fine) << c.slug << " d" << c.difficulty << ": " << got;
    }
}

} // namespace
} // namespace qv::packgen
