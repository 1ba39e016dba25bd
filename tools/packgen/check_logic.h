#pragma once
// Logical selection worked out again from the stem as a child reads it. Comparison facts
// ("Ana is taller than Ben.") become a graph of who has more of one quality, closed under
// "more than"; "A garden always has:" is judged against the checker's own table of what each
// thing always has and what it only sometimes or never has.

#include "content_model/json.h"

#include <string>
#include <vector>

namespace qv::packgen {

// What the facts make of one choice.
enum class Truth {
    proved,  // must be true
    refuted, // cannot be true
    open     // the facts do not say
};

struct LogicReading {
    std::string unreadable;       // which wording the checker cannot read; "" when read
    std::string contradiction;    // facts that cannot all be true, said how; "" when they can
    std::vector<Truth> truths;    // one for each choice, in choice order
    std::vector<std::string> why; // for each choice, what the facts say of it
    // Choices of a comparison item naming someone the facts never mention, by index: a child
    // drops them unread, so they are no choice at all.
    std::vector<std::size_t> strangers;
};

// Whether items of this section are read here.
bool logicSection(const std::string& section);

// The stem's facts and question read, and each choice judged by them.
LogicReading readLogic(const Json& item);

// "" when the facts prove the keyed choice and no other; otherwise what is wrong, naming the
// wording when the checker cannot read it. Items of other sections give "".
std::string checkLogicItem(const Json& item);

} // namespace qv::packgen
