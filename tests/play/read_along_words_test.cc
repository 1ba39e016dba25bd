// Which word is lit as a voice reads: words as runs of non-space characters, the word a
// progress has reached (by characters, not bytes), and the pieces drawn around it.

#include "src/play/read_along_words.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

TEST(ReadAlongWords, WordsAreRunsOfNonSpaceWithCharacterOffsets) {
    EXPECT_EQ(readAlongWords("  Pick the  odd one.\n"),
              (std::vector<ReadAlongWord>{{2, "Pick"}, {7, "the"}, {12, "odd"}, {16, "one."}}));
    // Multi-byte characters count once; a no-break space and an ideographic space separate.
    EXPECT_EQ(readAlongWords("3 × 4\u00a0=\u300012"),
              (std::vector<ReadAlongWord>{{0, "3"}, {2, "×"}, {4, "4"}, {6, "="}, {8, "12"}}));
    EXPECT_TRUE(readAlongWords("").empty());
    EXPECT_TRUE(readAlongWords(" \t\n ").empty());
}

TEST(ReadAlongWords, CurrentWordFollowsProgressOverTheShownText) {
    const std::string text = "Which one is NOT a fruit?"; // 25 characters
    struct Case {
        double progress;
        int word;
    };
    for (Case c : {Case{0, 0},
                   {0.2, 0},
                   {6.0 / 25, 1},
                   {9.0 / 25, 1},
                   {10.0 / 25, 2},
                   {0.99, 5},
                   {1, 5},
                   {1.5, 5}}) {
        EXPECT_EQ(readAlongCurrent(text, c.progress), c.word) << "progress " << c.progress;
    }
    // Leading space: nothing is lit until the progress reaches the first word.
    EXPECT_EQ(readAlongCurrent("   Go now", 0), -1);
    EXPECT_EQ(readAlongCurrent("   Go now", 3.0 / 9), 0);
    // No words, or no number: nothing lit.
    EXPECT_EQ(readAlongCurrent("    ", 0), -1);
    EXPECT_EQ(readAlongCurrent("    ", 1), -1);
    EXPECT_EQ(readAlongCurrent("", 1), -1);
    EXPECT_EQ(readAlongCurrent("Go", std::nan("")), -1);
    // Offsets in characters: "é" is one character, so at 5/10 the third word is reached.
    EXPECT_EQ(readAlongCurrent("é é é é é ", 0.5), 2);
    EXPECT_EQ(readAlongCurrent("e e e e e ", 0.5), 2);
}

TEST(ReadAlongWords, TheDeviceVoicesWordEndLightsThatWord) {
    // The device voice reports the end of the word it is saying over the spoken text's length;
    // where the shown and spoken texts agree, that lights the word itself, never the next.
    const std::string text = "Look at the top row.";
    const auto words = readAlongWords(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const double end = double(words[i].start + int(words[i].word.size())) / double(text.size());
        EXPECT_EQ(readAlongCurrent(text, end), int(i)) << words[i].word;
    }
}

TEST(ReadAlongWords, PiecesGiveTheTextBackWithOneWordLit) {
    const std::string text = " Tap  the × sign. ";
    for (int lit : {-1, 0, 1, 2, 3, 7}) {
        std::string joined;
        int litCount = 0;
        std::string litText;
        for (const ReadAlongPiece& p : readAlongPieces(text, lit)) {
            EXPECT_FALSE(p.text.empty());
            joined += p.text;
            if (p.lit) {
                ++litCount;
                litText = p.text;
            }
        }
        EXPECT_EQ(joined, text);
        const bool inRange = lit >= 0 && lit < 4;
        EXPECT_EQ(litCount, inRange ? 1 : 0) << "lit " << lit;
        if (inRange) {
            EXPECT_EQ(litText, readAlongWords(text)[std::size_t(lit)].word);
        }
    }
    EXPECT_EQ(readAlongPieces("a b", 1),
              (std::vector<ReadAlongPiece>{{"a", false}, {" ", false}, {"b", true}}));
    EXPECT_TRUE(readAlongPieces("", 0).empty());
}
