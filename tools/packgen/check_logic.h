#pragma once
// Logical selection worked out again from the stem as a child reads it. Comparison facts
// ("Ana is taller than Ben.") become a graph of who has more of one quality, closed under
// "more than"; "A garden always has:" is judged against the checker's own table of what each
// thing always has and what it only sometimes or never has.

#include "content_model/generators/difficulty_model.h"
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
    // The item's form as the difficulty model names it, read from the stem alone; "" when
    // unread. "A ... always has:" is always_has. A comparison chain's stage is read from the
    // order its facts are told in, whether both wordings ("taller", "shorter") occur, which
    // place is asked and which places the facts leave open, the highest that applies:
    //   middle_past_pair  the middle asked, counted from an end past a place left open;
    //   beside_open_pair  a place left open right next to the one asked;
    //   second_from_end   a place in from an end asked;
    //   both_wordings     both wordings occur;
    //   mixed_order       the facts are not told in order;
    //   told_asked_end    told in order (each fact's subject is the one before's object, one
    //                     word throughout, one end to the other), the end the telling starts
    //                     from asked;
    //   told_other_end    told in order, the other end asked.
    std::string form;
};

// Whether items of this section are read here.
bool logicSection(const std::string& section);

// The stem's facts and question read, and each choice judged by them.
LogicReading readLogic(const Json& item);

// "" when the item's form, read from its stem, is one its row allows (or the row names no
// forms); otherwise what is wrong, naming the wording when the checker cannot read the form.
// Items of other sections give "".
std::string checkLogicForm(const Json& item, const gen::difficulty::Bounds* row);

// "" when the facts prove the keyed choice and no other; otherwise what is wrong, naming the
// wording when the checker cannot read it. Items of other sections give "".
std::string checkLogicItem(const Json& item);

} // namespace qv::packgen
