#pragma once
// Word categories for classification questions, and which categories lie near each other. The
// verbal classification generator draws its groups and wrong choices from here; the pack
// checker reads the same table to decide for itself which category a word is in, the way it
// reads the object library for pictures.

#include <string>
#include <vector>

namespace qv::gen {

struct WordCategory {
    std::string name;   // "fruits"
    std::string family; // "food": a broad kind, for people reading the table
    int tier = 1;       // 0 everyday ... 6 hard
    std::vector<std::string> words;
};

// No word is in two categories.
const std::vector<WordCategory>& wordCategories();
// The category holding a word, or nullptr.
const WordCategory* categoryOfWord(const std::string& word);
// Categories close enough that telling them apart takes a second look; a word of one is never
// a member of the other.
bool nearCategories(const std::string& a, const std::string& b);
// Close: near kinds that share what first strikes a child and differ in a finer point (mammals
// that live in water beside fish, very angry beside a little angry). Close kinds are near.
bool closeCategories(const std::string& a, const std::string& b);
// Whether a category has a close neighbour.
bool hasCloseCategory(const std::string& name);
// Related: the same category or near.
bool relatedCategories(const WordCategory& a, const WordCategory& b);

} // namespace qv::gen
