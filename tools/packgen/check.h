#pragma once
// The pack checker: works every answer out again from the rule an item records, and checks
// what a child sees (distinct choices, pictures that exist, explanations, speakable text).
// It shares no code with the generators.

#include "content_model/json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::packgen {

// What the checker needs of a pack, wherever it lies.
struct PackView {
    std::string slug;
    Json pack;   // pack.json
    Json items;  // items.json
    Json images; // images.json
    // The bytes of a picture by the name items use ("fig/x.svg"), or none when missing.
    std::function<std::optional<std::string>(const std::string&)> picture;
};

struct Problem {
    std::string pack, item, rule, message;
    std::string text() const { return pack + " " + item + ": " + rule + ": " + message; }
};

// Findings of the rules over whole sections and sets of packs.
struct WordReport {
    std::vector<Problem> problems; // fail the check
    std::vector<Problem> notes;    // shown, not failing: cross-cutting rules on sections whose
                                   // makers do not answer to them yet
};

// Every problem of every item. Items without problems may be approved.
std::vector<Problem> checkPack(const PackView& pack);
// Problems of one item only (no section-wide checks).
std::vector<Problem> checkItem(const PackView& pack, const Json& item);

// What makes two items of a section the same question for a child: the same stem text and
// stem pictures, the same right answer and the same reasoning (the explanation without its
// answer letter). Changing only the wrong choices or their order does not make a new question.
std::string questionKey(const Json& item);

// No question of the given sections comes back in a pack two or more grades away from a pack
// that already asked it: a child moving up would meet it again. `question` says what makes two
// items the same question; `fails` whether a finding in a section for a pack of those grades
// fails the check (true) or is only a note.
struct FarReuse {
    std::function<bool(const std::string& section)> sections;
    std::function<std::string(const Json& item)> question;
    std::function<bool(const std::string& section, const std::vector<int>& grades)> fails;
};
WordReport checkFarReuse(const std::vector<PackView>& packs, const FarReuse& rule);

// Reads a pack folder from disk.
PackView readPackFolder(const std::string& folder, const std::string& slug);

} // namespace qv::packgen
