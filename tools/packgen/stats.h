#pragma once
// How deep each section of the built packs is: its items and how many different questions they
// are, told apart as the checker tells them apart when it judges a section's variety.

#include "content_model/json.h"

#include <ostream>
#include <string>
#include <vector>

namespace qv::packgen {

struct SectionDepth {
    std::string slug, section;
    int items = 0;
    int distinct = 0;
};

// What an item asks, names and wrong choices aside: the number sections by the numbers they show
// and their answer, every other section by its sentence or stem (names aside), answer and
// pictures. Two items of a section with the same one ask the same question.
std::string askedQuestion(const std::string& section, const Json& item);

// The different questions of one item list: the number sections by the numbers they show and
// their answer, every other section by its sentence or stem (names aside), answer and pictures.
int distinctQuestions(const std::string& section, const std::vector<const Json*>& items);

// Every section of every pack in a data folder (<data>/packs/<slug>/{pack.json,items.json}, in
// the order of the catalogue when there is one), in pack order.
std::vector<SectionDepth> sectionDepths(const std::string& dataDir);

// Tab-separated: one line per pack and section (slug, section, items, distinct), then one per
// section key across the packs that have it (section, packs, min and median distinct).
void printStats(const std::vector<SectionDepth>& depths, std::ostream& out);

} // namespace qv::packgen
