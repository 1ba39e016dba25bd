// Speakable text, answer-sentence splitting and which item texts are read aloud.

#include "content_model/audio/read_aloud.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Speakable, TurnsWrittenTextIntoSpokenText) {
    struct Case {
        const char* text;
        const char* spoken;
    };
    const Case cases[] = {
        {"3 × 4 = 12", "3 times 4 equals 12"},
        {"7 − 2", "7 minus 2"},
        {"7 - 2", "7 - 2"},
        {"The cat ___ on the mat.", "The cat blank on the mat."},
        {"a_b", "a_b"},
        {"2, 4, 6, ?", "2, 4, 6, and what comes next?"},
        {"2, 4, 6?", "2, 4, 6?"},
        {"Which one is NOT a fruit?", "Which one is not a fruit?"},
        {"Answer A", "Answer A"},
        {"x=y", "x=y"},
        {"x = y", "x equals y"},
        // Signs glued to their neighbours still get spaces around the words.
        {"12÷3→4", "12 divided by 3 becomes 4"},
        {"●●, ■", "the circle the circle , ■"},
        {"a__b____c", "a blank b blank c"},
        {"a = = b", "a equals = b"},
        {"x  =  y", "x equals y"},
        {"x =y", "x =y"},
        // The question at the end may follow any white space, but only at the very end.
        {"1, 2, 3,?", "1, 2, 3, and what comes next?"},
        {"1,\u00A0\u2003\n?", "1, and what comes next?"},
        {"1, ?, 3, ?", "1, ?, 3, and what comes next?"},
        {"1, ? ", "1, ?"},
        {"1, ?\u0085", "1, ?\u0085"},
        // Capitals are lowered only as whole words of two or more, bounded by non-word
        // characters: digits, underscores and small letters stick to a word.
        {"I saw a BIG DOG.", "I saw a big dog."},
        {"NOTE1 _NO NOx ABC", "NOTE1 _NO NOx abc"},
        {"ÉCOLE OK", "École ok"},
        {"ÉTÉ", "ÉTÉ"},
        {"Is it SO?", "Is it so?"},
        // White space of every kind collapses; a next-line control is not white space.
        {"  a \t\r\n b\u00A0\u2003c\u2028d\u3000\uFEFF ", "a b c d"},
        {"a\u0085b", "a\u0085b"},
        {"", ""},
        {" \n ", ""},
        {"7 \u2212 ___ = 3", "7 minus blank equals 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(speakable(c.text), c.spoken) << "text: [" << c.text << "]";
}

TEST(Speakable, KeepsMalformedBytesAsTheyAre) {
    const std::string text = "A\xC3 \xFF\xE2\x88 OK\xA0";
    EXPECT_EQ(speakable(text), "A\xC3 \xFF\xE2\x88 ok\xA0");
    // An overlong encoding of a space is not a space.
    EXPECT_EQ(speakable("a\xC0\xA0 b"), "a\xC0\xA0 b");
}

TEST(SplitAnswerSuffix, SplitsOnlyAClosingAnswerSentence) {
    using Parts = std::vector<std::string>;
    struct Case {
        std::string text;
        Parts parts;
    };
    const Case cases[] = {
        {"The ball is red. That is answer B.", {"The ball is red.", "That is answer B."}},
        {"  Big and small.\u00A0\t That is answer E.\n ", {"Big and small.", "That is answer E."}},
        {"It grows.\nThat is answer A.", {"It grows.", "That is answer A."}},
        {"a b c That is answer C.", {"a b c", "That is answer C."}},
        {"It grows. That is answer F.", {"It grows. That is answer F."}},
        {"It grows. That is answer b.", {"It grows. That is answer b."}},
        {"It grows. That is answer B", {"It grows. That is answer B"}},
        {"It grows.That is answer B.", {"It grows.That is answer B."}},
        {" That is answer B. ", {" That is answer B. "}},
        {"One.\nTwo. That is answer B.", {"One.\nTwo. That is answer B."}},
        {"One.\u2028Two. That is answer B.", {"One.\u2028Two. That is answer B."}},
        {"It is. That is answer B. Yes.", {"It is. That is answer B. Yes."}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitAnswerSuffix(c.text), c.parts) << "text: [" << c.text << "]";
}

Item itemAt(const char* level, std::optional<std::string> stem, const Json& layout) {
    Item item;
    item.level = level;
    item.stem.text = std::move(stem);
    if (!layout.is_null())
        item.extra["layout"] = layout;
    return item;
}

TEST(ReadAloudFor, YoungLevelsAndListenItems) {
    using Map = std::map<std::string, std::string>;
    const Json listen = {{"type", "listen"}};
    const Json grid = {{"type", "grid"}};
    for (const char* level : {"5/6", "7", "8", "A", "B"})
        EXPECT_EQ(readAloudFor(itemAt(level, "3 × 4 = ?", nullptr)), (Map{{"stem", "3 × 4 = ?"}}))
            << level;
    for (const char* level : {"9", "13/14", "C", "b", ""})
        EXPECT_TRUE(readAloudFor(itemAt(level, "Which?", grid)).empty()) << level;
    EXPECT_EQ(readAloudFor(itemAt("9", "Which?", listen)), (Map{{"stem", "Which?"}}));
    EXPECT_TRUE(readAloudFor(itemAt("9", std::nullopt, listen)).empty());
    EXPECT_TRUE(readAloudFor(itemAt("A", std::nullopt, nullptr)).empty());
    EXPECT_TRUE(readAloudFor(itemAt("9", "Which?", "listen")).empty());
    EXPECT_TRUE(readAloudFor(itemAt("9", "Which?", {{"type", "Listen"}})).empty());
}

} // namespace
} // namespace qv
