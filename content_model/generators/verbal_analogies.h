#pragma once
// The verbal analogies section generator, and the relation tables it draws on.

#include "content_model/generators/generator.h"

#include <string>
#include <vector>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeVerbalAnalogiesGenerator();

// One pair of a relation: a stands to b by it. alsoFits lists other words that stand to a the
// same way; trap goes with a in some other way.
struct AnalogyPair {
    std::string a;
    std::string b;
    std::string trap;
    std::vector<std::string> alsoFits;
};

// A kind of relation ("part_of", "lacks", ...) and the word pairs that stand in it.
struct AnalogyRelation {
    std::string kind;
    std::vector<AnalogyPair> pairs;
};

// Every relation the section draws on, for checking its items word by word.
const std::vector<AnalogyRelation>& analogyRelations();

} // namespace qv::gen
