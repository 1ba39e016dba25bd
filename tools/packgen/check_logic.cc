/*
 * Reads logical-selection items and works out from the stem alone which choices are forced.
 * readLogic splits the stem into sentences with sentencesOf. It passes a one-sentence "always has"
 * question to readAlways, which looks the thing up in the checker's own table of what it always,
 * sometimes and never has. It passes comparison facts followed by a question to readChain, which
 * builds the order the facts imply. Both give a LogicReading with one truth and one reason per
 * choice and a form name. checkLogicItem requires the keyed choice to be the only one proved, and
 * checkLogicForm holds the form to the forms its difficulty row allows.
 */
#include "tools/packgen/check_logic.h"

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace qv::packgen {
namespace {

// ---- reading the stem

// The stem cut into sentences, each with its closing mark; none when text is left over that
// no mark closes.
std::optional<std::vector<std::string>> sentencesOf(const std::string& stem) {
    // Each match is optional space, a run without a closing mark, the mark itself and optional
    // space, so "Mr. Lee" would end a sentence at "Mr.".
    static const std::regex sentence(R"(\s*([^.?:!]+[.?:!])\s*)");
    std::vector<std::string> out;
    std::size_t covered = 0;
    for (auto it = std::sregex_iterator(stem.begin(), stem.end(), sentence);
         it != std::sregex_iterator(); ++it) {
        // sregex_iterator skips text that does not match. A match starting past `covered` means a
        // gap, so the stem is refused rather than read with a piece missing.
        if (static_cast<std::size_t>(it->position()) != covered)
            return std::nullopt;
        // Only the captured sentence is kept, without the spaces around it.
        out.push_back((*it)[1].str());
        covered = it->position() + it->length();
    }
    // E.g. "Ann is taller than Bo. Who is the tallest?" gives two sentences. With words left after
    // the last mark, covered stops short of the end and nothing is returned.
    if (covered != stem.size() || out.empty())
        return std::nullopt;
    return out;
}

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 valid arguments for std::tolower.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// ---- comparison chains

// One quality and the four words that say it. A word may belong to more than one quality
// ("shorter": taller or longer); the words of one item must share one.
struct Scale {
    // more and less are the comparatives, most and least the superlatives of one quality.
    const char* more;
    const char* less;
    const char* most;
    const char* least;
};
const std::vector<Scale>& scales() {
    // A quality is identified by its index in this list. "shorter", "smaller", "colder" and their
    // superlatives sit in two rows each, and "louder" likewise, so such a word alone leaves two
    // qualities open.
    static const std::vector<Scale> s{
        {"taller", "shorter", "tallest", "shortest"},
        {"longer", "shorter", "longest", "shortest"},
        {"older", "younger", "oldest", "youngest"},
        {"faster", "slower", "fastest", "slowest"},
        {"heavier", "lighter", "heaviest", "lightest"},
        {"stronger", "weaker", "strongest", "weakest"},
        {"louder", "quieter", "loudest", "quietest"},
        {"louder", "softer", "loudest", "softest"},
        {"bigger", "smaller", "biggest", "smallest"},
        {"larger", "smaller", "largest", "smallest"},
        {"happier", "sadder", "happiest", "saddest"},
        {"richer", "poorer", "richest", "poorest"},
        {"cleaner", "dirtier", "cleanest", "dirtiest"},
        {"neater", "messier", "neatest", "messiest"},
        {"hungrier", "fuller", "hungriest", "fullest"},
        {"wider", "narrower", "widest", "narrowest"},
        {"higher", "lower", "highest", "lowest"},
        {"warmer", "colder", "warmest", "coldest"},
        {"hotter", "colder", "hottest", "coldest"},
        {"earlier", "later", "earliest", "latest"},
        {"brighter", "darker", "brightest", "darkest"},
    };
    return s;
}

// The qualities a word can say, and whether it says more (+1) or less (-1) of them.
std::map<std::size_t, int> scalesOf(const std::string& word, bool superlative) {
    // E.g. the comparative "shorter" gives {0: -1, 1: -1}, and the superlative "tallest" gives {0:
    // +1}.
    std::map<std::size_t, int> out;
    const auto& all = scales();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (word == (superlative ? all[i].most : all[i].more))
            out[i] = 1;
        else if (word == (superlative ? all[i].least : all[i].less))
            out[i] = -1;
    }
    return out;
}

// Keeps the qualities that `word` can also say; false when none is left.
bool narrow(std::set<std::size_t>& qualities, const std::map<std::size_t, int>& of) {
    // The set is replaced even when nothing is kept, so an empty `of` empties it and returns
    // false.
    std::set<std::size_t> kept;
    for (std::size_t q : qualities)
        if (of.count(q))
            kept.insert(q);
    qualities = kept;
    return !kept.empty();
}

std::string ordinalWord(int rank) {
    // Index 0 is never used. Rank 1 gives no word, so "the tallest" is asked for; ranks from 5
    // would be numbered.
    static const char* words[] = {"", "", "second ", "third ", "fourth "};
    return rank < 5 ? words[rank] : std::to_string(rank) + "th ";
}

LogicReading readChain(const Json& item, const std::vector<std::string>& sentences) {
    // Facts must read exactly "Name is word than Name." with capitalised one-word names. The
    // question may put second, third or fourth before its superlative.
    static const std::regex fact(R"(^([A-Z][a-z]+) is ([a-z]+) than ([A-Z][a-z]+)\.$)");
    static const std::regex question(R"(^Who is the (?:(second|third|fourth) )?([a-z]+)\?$)");
    LogicReading r;
    // Every quality starts possible, and each fact and the question keep only those their word can
    // say.
    std::set<std::size_t> qualities;
    for (std::size_t i = 0; i < scales().size(); ++i)
        qualities.insert(i);
    // below[a] holds every name the facts put below a.
    std::map<std::string, std::set<std::string>> below;
    struct Said {
        std::string a, word, b;
    };
    std::vector<Said> said;
    // Every sentence but the last must be a fact; the last is the question.
    for (std::size_t i = 0; i + 1 < sentences.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(sentences[i], m, fact)) {
            r.unreadable = "the fact " + quoted(sentences[i]) + " is not \"X is ...er than Y.\"";
            return r;
        }
        const auto of = scalesOf(m[2], false);
        if (of.empty()) {
            r.unreadable = "the comparison " + quoted(m[2]) + " is not one the checker knows";
            return r;
        }
        if (!narrow(qualities, of)) {
            r.unreadable = "the facts compare more than one quality (" + m[2].str() + ")";
            return r;
        }
        said.push_back({m[1], m[2], m[3]});
        // operator[] makes both names keys even when nothing is below them yet, so `below` lists
        // every name the facts mention.
        below[m[1]];
        below[m[3]];
    }
    if (said.empty()) {
        r.unreadable = "the stem gives no comparison facts";
        return r;
    }
    std::smatch q;
    if (!std::regex_match(sentences.back(), q, question)) {
        r.unreadable = "the question " + quoted(sentences.back()) +
                       " is not \"Who is the [second|third] ...est?\"";
        return r;
    }
    if (!narrow(qualities, scalesOf(q[2], true))) {
        r.unreadable = "the question's " + quoted(q[2]) + " is not the quality the facts compare";
        return r;
    }
    // Every word of the item now says one quality (or several that agree word by word): read
    // each fact's direction in the first of them.
    const std::size_t quality = *qualities.begin();
    for (const auto& [a, word, b] : said) {
        // A "more" word puts the right name below the left: "Ann is taller than Bo" adds Bo to
        // below[Ann], while "Ann is shorter than Bo" adds Ann to below[Bo].
        if (scalesOf(word, false).at(quality) > 0)
            below[a].insert(b);
        else
            below[b].insert(a);
    }
    // Closed under "more than": whoever is below someone below a is below a.
    std::vector<std::string> names;
    for (const auto& [n, _] : below)
        names.push_back(n);
    // With k as the outer loop this is Warshall's closure. Once k is handled, every chain through
    // k is folded in, so at the end below[a] holds everyone reachable downward from a.
    for (const auto& k : names)
        for (const auto& a : names)
            if (below[a].count(k))
                below[a].insert(below[k].begin(), below[k].end());
    // A name below itself means the facts go round in a circle, e.g. A taller than B, B taller
    // than C, C taller than A.
    for (const auto& n : names)
        if (below[n].count(n)) {
            r.contradiction = "the facts contradict each other: " + n + " comes out " +
                              scales()[quality].more + " than " + n;
            return r;
        }
    // The capture can only be second, third or fourth, so anything not second or third is fourth.
    const int rank = q[1].matched ? (q[1] == "second" ? 2 : q[1] == "third" ? 3 : 4) : 1;
    // fromTop is true when the superlative says more ("tallest"), and places are then counted from
    // the top. With "shortest" they are counted from the bottom.
    const bool fromTop = scalesOf(q[2], true).at(quality) > 0;
    // n counts every name any fact mentions; choices naming anyone else are handled below.
    const int n = static_cast<int>(names.size());
    const std::string asked = ordinalWord(rank) + q[2].str();

    // The stage the stem shows. A place (counted from the top) is fixed when someone is
    // certainly in it: as many names certainly above as the place, the rest certainly below.
    std::vector<bool> fixed(n, false);
    // A name with `over` names certainly above it and every other name certainly below it must sit
    // at place `over`. E.g. in A>B>C, A has 0 above and 2 below, fixing place 0, and B has 1 and
    // 1, fixing place 1.
    for (const auto& who : names) {
        int over = 0;
        for (const auto& other : names)
            over += below[other].count(who) ? 1 : 0;
        if (over + static_cast<int>(below[who].size()) == n - 1)
            fixed[over] = true;
    }
    // Places count from the top, so the second shortest of 5 names is place 5 - 2 = 3.
    const int place = fromTop ? rank - 1 : n - rank;
    auto open = [&](int p) { return p >= 0 && p < n && !fixed[p]; };
    bool passesOpen = false; // a place between the asked end and the asked place is open
    // Walks from the asked end towards the asked place, not including it. For rank 1 the body
    // never runs.
    for (int p = fromTop ? 0 : n - 1; p != place; p += fromTop ? 1 : -1)
        passesOpen = passesOpen || open(p);
    std::set<int> ways; // +1 for a fact said in "more" words, -1 in "less"
    for (const auto& s : said)
        ways.insert(scalesOf(s.word, false).at(quality));
    // Told in order: from one end to the other, each fact starting where the one before ended.
    bool inOrder = ways.size() == 1 && static_cast<int>(said.size()) == n - 1;
    std::set<std::string> path{said.front().a};
    for (std::size_t i = 0; i < said.size() && inOrder; ++i) {
        // Each fact must start on the name the previous one ended on and end on a name not yet
        // reached. path.insert fails on a repeated name, as in A>B then B>A.
        inOrder = (i == 0 || said[i].a == said[i - 1].b) && path.insert(said[i].b).second;
    }
    // Forms are tried in order and the first that fits is kept. It is middle_past_pair when the
    // asked place is the middle (2 * rank - 1 == n, e.g. rank 2 of 3) and an open place lies
    // before it, and beside_open_pair when a neighbouring place is open. Next come second_from_end
    // for any rank above 1, both_wordings when the facts use more and less words, and mixed_order
    // when not told in order. Otherwise it is told_asked_end or told_other_end, by whether the
    // facts' wording points to the asked end.
    if (2 * rank - 1 == n && passesOpen)
        r.form = "middle_past_pair";
    else if (open(place - 1) || open(place + 1))
        r.form = "beside_open_pair";
    else if (rank > 1)
        r.form = "second_from_end";
    else if (ways.size() > 1)
        r.form = "both_wordings";
    else if (!inOrder)
        r.form = "mixed_order";
    else
        r.form = (*ways.begin() > 0) == fromTop ? "told_asked_end" : "told_other_end";
    // Choices are read in order and each pushes one truth and one reason, so truths[i] belongs to
    // choices[i].
    for (const auto& ch : item.at("choices")) {
        const std::string who = ch.value("text", "");
        // A choice naming someone absent from the facts is recorded by its index in strangers and
        // counted open; checkLogicItem reports it.
        if (!below.count(who)) {
            r.strangers.push_back(r.truths.size());
            r.truths.push_back(Truth::open);
            r.why.push_back("the facts say nothing of " + quoted(who));
            continue;
        }
        // under counts names certainly below and over names certainly above. After the swap for a
        // question counted from the bottom, over counts names certainly nearer the asked end.
        int under = static_cast<int>(below[who].size()), over = 0;
        for (const auto& other : names)
            over += below[other].count(who) ? 1 : 0;
        if (!fromTop)
            std::swap(under, over);
        // Ranked `rank` from the asked end in every order the facts allow: exactly rank-1
        // names certainly before, all the rest certainly after.
        if (over == rank - 1 && under == n - rank) {
            r.truths.push_back(Truth::proved);
            r.why.push_back(who + " must be the " + asked);
        } else if (over > rank - 1 || under > n - rank) {
            // Refuted when more than rank - 1 names are certainly nearer the asked end, or more
            // than n - rank certainly farther. E.g. for the tallest of 4, anyone with someone
            // known above is refuted, and someone with nobody known above but only 2 below stays
            // open.
            r.truths.push_back(Truth::refuted);
            r.why.push_back(who + " cannot be the " + asked);
        } else {
            r.truths.push_back(Truth::open);
            r.why.push_back("the facts do not say whether " + who + " is the " + asked);
        }
    }
    return r;
}

// ---- what a thing always has

// The checker's own judgement of each thing: what every one of them has, what some have and
// some lack, and what none has. Choices a child taught in school would argue are always there
// (every word has a vowel, a habitat gives water) count as always.
struct Thing {
    // The thing as the stem names it without its article: "A bicycle always has:" looks up
    // "bicycle".
    const char* name;
    // Entries are matched against choice texts exactly, article included ("a bell", not "bell").
    const char* always; // "|" between entries
    const char* sometimes;
    const char* never;
};
const std::vector<Thing>& things() {
    static const std::vector<Thing> t{
        {"garden", "plants", "flowers|a fence|a gate|vegetables|a pond|a path|a shed", ""},
        {"book", "pages", "pictures|a story|a bookmark|chapters|a hard cover|an index", ""},
        {"bicycle", "wheels|pedals|handlebars|a frame", "a bell|a basket|a light|gears|a kickstand",
         "a helmet|an engine"},
        {"song", "sounds|a tune", "words|a drum|a singer|a chorus|a piano|a guitar", ""},
        {"shoe", "a sole", "laces|a buckle|a heel|stripes|a zipper", "socks"},
        {"house", "a roof|walls", "a garden|a chimney|a garage|stairs|a porch|a basement", ""},
        {"river", "water|banks", "fish|boats|a bridge|rocks|a dam|a waterfall", ""},
        {"clock", "a way to show the time|a face",
         "numbers|hands|a bell|a battery|a pendulum|an alarm", ""},
        {"school", "students|teachers", "a playground|a bus|a library|a flag|a gym", ""},
        {"tree", "roots|a trunk|wood", "leaves|fruit|flowers|a nest|branches to climb", ""},
        {"game", "rules|players", "a ball|a board|a winner|dice|a team|cards", ""},
        {"letter in the mail", "an address",
         "a birthday card|a card|a photo|a long message|a drawing|a stamp", ""},
        {"bird", "feathers|wings|a beak", "a nest|a song|bright colors|a long tail|a cage", ""},
        {"chair", "a seat", "four legs|arms|a cushion|wheels|a high back", ""},
        {"zoo", "animals", "lions|a gift shop|an aquarium|a train|elephants", ""},
        {"pizza", "a crust", "cheese|pepperoni|mushrooms|olives|tomato sauce", ""},
        {"car", "wheels|an engine|seats", "a radio|a sunroof|four doors|air conditioning|a trailer",
         ""},
        {"snowman", "snow", "a carrot nose|a scarf|a hat|buttons|stick arms", ""},
        {"fish", "gills|fins", "scales|stripes|a bowl|sharp teeth|a long tail", ""},
        {"mirror", "a shiny surface", "a frame|a handle|a light|a stand|a cover", ""},
        {"sandwich", "bread", "cheese|butter|meat|lettuce|jam", ""},
        {"lake", "water", "ducks|a beach|boats|ice|a dock|fish", ""},
        {"party", "guests", "a cake|balloons|music|presents|games", ""},
        {"farm", "land", "cows|a tractor|a barn|chickens|corn", ""},
        {"city", "people|buildings", "a subway|tall buildings|a zoo|a river|a stadium", ""},
        {"circle", "a center", "a color|a line through it|a dot|a label", "a corner"},
        {"storm", "wind", "thunder|snow|hail|a rainbow|lightning|rain", ""},
        {"shadow", "light", "a person|a tree|the sun|a wall", "darkness all around"},
        {"race", "a finish|a start", "a medal|runners|a whistle|a crowd|a track", ""},
        {"map", "places", "roads|colors|a key|mountains|cities", ""},
        {"word", "letters|a vowel", "a picture|a meaning you know|a capital|rhymes|a silent letter",
         ""},
        {"museum", "exhibits", "paintings|dinosaur bones|a gift shop|a guide|statues", ""},
        {"sentence", "words|a verb", "a comma|a name|a question mark|an adjective|a number", ""},
        {"team", "members", "a coach|uniforms|a trophy|a mascot|fans", ""},
        {"triangle", "three sides|three corners",
         "a right angle|equal sides|a color|a point at the top|a label", ""},
        {"orchestra", "musicians", "violins|a stage|an audience|drums|a piano", ""},
        {"conversation", "speakers", "a telephone|a question|an argument|a table|laughter", ""},
        {"journey", "a starting point", "a suitcase|a car|a map|a ticket|a hotel", ""},
        {"library", "books", "computers|a librarian|tables|a quiet room|magazines", ""},
        {"recipe", "ingredients", "an oven|sugar|a picture|a timer|eggs", ""},
        {"contest", "competitors", "a prize|judges|a stage|an audience|a trophy", ""},
        {"island", "water around it", "palm trees|a beach|a volcano|people|a harbor", ""},
        {"calendar", "dates", "pictures|holidays|a month name in red|notes|a spiral", ""},
        {"election", "voters", "posters|a debate|a parade|a tie|speeches", ""},
        {"mountain", "height", "snow|a trail|trees|a cave|a peak of ice", ""},
        {"forest", "trees", "bears|a path|a river|a cabin|mushrooms", ""},
        {"hospital", "patients", "an ambulance|a helicopter|a gift shop|a garden|visitors", ""},
        {"debate", "opposing views", "a winner|a microphone|an audience|a judge|a timer", ""},
        {"experiment", "a test", "a laboratory|goggles|chemicals|a microscope|an explosion", ""},
        {"democracy", "citizens who vote",
         "a king|a parliament building|a flag|political parties|a written constitution", ""},
        {"biography", "a subject", "photographs|an index|a famous person|a happy ending|chapters",
         ""},
        {"argument", "a disagreement", "shouting|a winner|anger|two friends|an apology", ""},
        {"bargain", "a price", "a store|a coupon|money in coins|a sale sign|a receipt", ""},
        {"habitat", "living things|water", "trees|predators|sunlight|grass|a river", ""},
        {"vacation", "time away", "a beach|an airplane|a hotel|a camera|souvenirs", ""},
        {"tradition", "a custom repeated over time",
         "a holiday|a parade|special food|costumes|a song", ""},
        {"contract", "an agreement", "a lawyer|a signature in ink|a stamp|small print|a deadline",
         ""},
        {"invention", "a creator", "a patent|a motor|buttons|a battery|a factory", ""},
        {"friendship", "at least two people",
         "shared secrets|arguments|sleepovers|gifts|the same school", ""},
        {"mystery", "something unknown", "a detective|a clue|a crime|a butler|a map", ""},
        {"country", "borders", "a coast|mountains|a king|an army|a capital by a river", ""},
        {"planet", "an orbit", "moons|rings|air|oceans|life", ""},
        {"trial", "a judge", "a jury|witnesses|a reporter|a confession|a guilty verdict", ""},
        {"rescue", "someone who needs help", "a helicopter|a rope|firefighters|a boat|a search dog",
         ""},
    };
    return t;
}

// Splits on '|' and drops empty pieces, so an empty list gives no entries.
std::set<std::string> entries(const char* list) {
    std::set<std::string> out;
    std::istringstream in(list);
    for (std::string e; std::getline(in, e, '|');)
        if (!e.empty())
            out.insert(e);
    return out;
}

LogicReading readAlways(const Json& item, const std::string& thingName) {
    LogicReading r;
    const Thing* thing = nullptr;
    // The table is searched by exact name, and with no break the last row of that name is taken.
    for (const auto& t : things())
        if (thingName == t.name)
            thing = &t;
    if (!thing) {
        r.unreadable = "the checker does not know what " + quoted(thingName) + " always has";
        return r;
    }
    // The form is set before the choices are read, so it stays set even when a choice turns out
    // unknown below.
    r.form = gen::difficulty::kAlwaysHasForm;
    const auto always = entries(thing->always), sometimes = entries(thing->sometimes),
               never = entries(thing->never);
    for (const auto& ch : item.at("choices")) {
        const std::string c = ch.value("text", "");
        // Lists are tried in the order always, never, sometimes, so a text in more than one list
        // takes the first that holds it.
        if (always.count(c)) {
            r.truths.push_back(Truth::proved);
            r.why.push_back("every " + thingName + " has " + c);
        } else if (never.count(c)) {
            r.truths.push_back(Truth::refuted);
            r.why.push_back("no " + thingName + " has " + c);
        } else if (sometimes.count(c)) {
            r.truths.push_back(Truth::open);
            r.why.push_back("a " + thingName + " may be without " + c);
        } else {
            // A choice in none of the lists stops the reading, and truths then covers only the
            // choices before it.
            r.unreadable =
                "the checker does not know whether a " + thingName + " always has " + quoted(c);
            return r;
        }
    }
    return r;
}

} // namespace

// Only items of this one section are read by the logic checks.
bool logicSection(const std::string& section) {
    return section == "logical_selection";
}

LogicReading readLogic(const Json& item) {
    // A missing "stem" or "text" reads as an empty stem, which sentencesOf refuses.
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    const auto sentences = sentencesOf(stem);
    if (!sentences) {
        LogicReading r;
        r.unreadable = "the stem " + quoted(stem) + " does not end its sentences";
        return r;
    }
    // Both wordings of the always-has question are accepted as a single sentence. "An?" takes "A"
    // or "An", and the thing may be several lowercase words, e.g. "letter in the mail".
    static const std::regex always(R"(^An? ([a-z][a-z ]*[a-z]) always has:$)");
    static const std::regex whichAlways(
        R"(^Which of these does an? ([a-z][a-z ]*[a-z]) always have\?$)");
    std::smatch m;
    if (sentences->size() == 1 && (std::regex_match(sentences->front(), m, always) ||
                                   std::regex_match(sentences->front(), m, whichAlways)))
        return readAlways(item, lower(m[1]));
    // Any other stem of two or more sentences is read as a chain; a single sentence that is not an
    // always-has question is unreadable.
    if (sentences->size() >= 2)
        return readChain(item, *sentences);
    LogicReading r;
    r.unreadable = "the stem " + quoted(stem) +
                   " is neither comparison facts and a question nor \"A ... always has:\"";
    return r;
}

std::string checkLogicForm(const Json& item, const gen::difficulty::Bounds* row) {
    if (!logicSection(item.value("subtest", "")))
        return "";
    const LogicReading r = readLogic(item);
    if (!r.contradiction.empty())
        return ""; // the answer check reports it
    // Only the form is tested here, not unreadable. An always-has item with an unknown choice
    // still has its form checked, while checkLogicItem reports the unknown choice.
    if (r.form.empty())
        return "cannot read the form" +
               (r.unreadable.empty() ? std::string() : ": " + r.unreadable);
    // With no row, or a row that lists no forms, any form passes.
    if (!row || row->forms.empty() ||
        std::find(row->forms.begin(), row->forms.end(), r.form) != row->forms.end())
        return "";
    std::string allowed;
    for (const auto& f : row->forms)
        allowed += (allowed.empty() ? "" : ", ") + f;
    // chainStageOf gives a positive stage only for chain forms; any other form is named as an
    // item.
    const int stage = gen::difficulty::chainStageOf(r.form);
    return "a " + r.form + (stage > 0 ? " chain (stage " + std::to_string(stage) + ")" : " item") +
           " where difficulty " + std::to_string(row->difficulty) + " of " +
           gen::difficulty::familyName(row->family) + " allows " + allowed;
}

std::string checkLogicItem(const Json& item) {
    if (!logicSection(item.value("subtest", "")))
        return "";
    const LogicReading r = readLogic(item);
    // Failures are reported in a fixed order: unreadable stem, contradiction, a stranger among the
    // choices, then the key.
    if (!r.unreadable.empty())
        return "cannot read: " + r.unreadable;
    if (!r.contradiction.empty())
        return r.contradiction;
    const Json& choices = item.at("choices");
    // Only the first choice naming someone absent from the facts is reported.
    if (!r.strangers.empty()) {
        const Json& stranger = choices[r.strangers.front()];
        return "choice " + stranger.value("id", "") + " names " +
               quoted(stranger.value("text", "")) +
               ", whom the facts never mention: it is ruled out unread";
    }
    const std::string answer = item.value("answer", "");
    std::vector<std::size_t> proved;
    std::optional<std::size_t> keyed;
    // Truth indices are choice indices, since a reading with nothing unreadable pushed one truth
    // per choice.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (r.truths[i] == Truth::proved)
            proved.push_back(i);
        if (choices[i].value("id", "") == answer)
            keyed = i;
    }
    if (!keyed)
        return "the answer names no choice";
    // The keyed choice must be proved; otherwise its own reason says whether it is refuted or left
    // open.
    if (r.truths[*keyed] != Truth::proved)
        return "the keyed choice " + answer + " is not forced: " + r.why[*keyed];
    // No other choice may be proved as well, or two choices would be forced by the facts.
    for (std::size_t i : proved)
        if (i != *keyed)
            return "choice " + choices[i].value("id", "") + " is proved too: " + r.why[i];
    return "";
}

} // namespace qv::packgen
