#pragma once
// Rules over what a child reads and over whole sections and sets of packs: enough different
// questions per section, no question handed again to a child two or more grades on, plain
// grammar (no "1 apples", no "Sunglasses is"), no give-away in the verbal formats, wrong
// choices from related categories, every following-directions step needed, and vocabulary
// whose rarity rises with the level.
//
// Word rarity comes from SCOWL's size levels (Debian package scowl, /usr/share/dict/scowl, or
// $QV_SCOWL_DIR): a word's band is the smallest size level whose list holds it (10 = among the
// most common words, 95 = rarest).

#include "tools/packgen/check.h"

#include <map>
#include <string>
#include <vector>

namespace qv::packgen {

// What the same question means for variety: the sentence or stem with names left out (Zoe or
// Omar, the same question), the right answer, and the pictures of the stem; the wrong choices
// and their order do not count.
std::string underlyingQuestion(const Json& item);

// Rules within one pack.
WordReport checkWords(const PackView& pack);
// Rules across packs: a question of a section may not come back in a pack two or more grades
// away.
WordReport checkAcrossPacks(const std::vector<PackView>& packs);

// 10 for the commonest words ... 95 for the rarest, 0 for a word in no list (or no list
// installed). Plural and past forms are listed as words of their own in SCOWL.
int wordBand(const std::string& word);
bool wordListInstalled();

// The answer rule of an odd-one-out picture item ({"kind":"odd_category"}): "" when every
// choice but the answer shares one value of the field and the answer, of another value, is a
// living thing when they are and no look-alike of theirs; otherwise what is wrong.
std::string checkOddCategory(const Json& item);

// The form of a sentence-completion stem as a child reads it: "two_blank" (two blanks),
// "contrast" (although, unlike, despite, but, ", yet"...), "cause" (because, since, therefore,
// ", so"...) or "plain" (the clue beside the blank).
std::string sentenceForm(const std::string& stem);

// "1 apples" and its kind in a text, or "".
std::string onePlusPlural(const std::string& text);
// A subject and a verb that do not agree, or "": a plural subject with a singular verb
// ("Sunglasses is", "the stickers does fall"), a name or he / she / it with a plural one ("Jack
// do have"), and in a question the auxiliary and the subject after it ("What does the stickers
// cost?", "What do Jack have?"). In "What fraction of the stickers does Jack have left?" the
// verb goes with Jack, not with the stickers.
std::string subjectVerbDisagreement(const std::string& text);

// The grades (0 = kindergarten) a pack serves, from its slug.
std::vector<int> gradesOfSlug(const std::string& slug);

} // namespace qv::packgen
