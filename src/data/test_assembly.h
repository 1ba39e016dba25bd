#pragma once
// Drawing a practice test from a pack: which kinds a pack offers, how many questions each
// section gives, which items are drawn and in which order, and each section's time limit.

#include "src/content/content_pack.h"
#include "src/data/test_kind.h"

#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace qv {

// One section of an assembled test with the items drawn from it.
struct TestPart {
    PackSection section;
    std::vector<Item> items;
};
using AssembledTest = std::vector<TestPart>;

// The kinds a pack offers: mini always, then each battery kind that some section has.
std::vector<TestKind> testKindsOf(const ContentPack* pack);
// Questions per section: packs for readers get longer tests (and so does no pack at all).
int questionsPerSection(TestKind kind, bool reader);
// The sections a kind takes, in pack order: every one for mini, else those of its battery.
std::vector<const PackSection*> sectionsOf(const ContentPack& pack, TestKind kind);
// Questions a test of this kind asks: per section times the sections it takes.
int questionCount(const ContentPack& pack, TestKind kind, int perSection);

// Draws up to perSection items from every section the kind takes: the section's items
// shuffled, then ordered (stably) so that unanswered items come first and, with realistic
// pictures, photo-ready items before the rest within each group. Sections without items are
// left out: there is nothing to ask in them.
AssembledTest assembleTest(const ContentPack& pack, TestKind kind,
                           const std::unordered_set<std::string>& answered, bool realistic,
                           int perSection, std::mt19937& random);

// The time for a section of `questions` questions, in seconds, when the pack sets minutes per
// section (the real test's time for 20 questions): rounded up to a half minute, at least one
// minute. None: untimed.
std::optional<int> sectionTimeLimit(std::optional<double> minutesPerSection, int questions);

} // namespace qv
