#include "content_model/generators/figure_items.h"
#include "content_model/generators/object_odd.h"

#include "content_model/generators/objects.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace qv::gen::fig {
namespace {

std::string phraseFor(const std::string& field, const std::string& value) {
    static const std::map<std::string, std::string> category{
        {"animal", "animals"},
        {"bird", "birds"},
        {"sea_animal", "sea animals"},
        {"bug", "bugs"},
        {"fruit", "fruits"},
        {"vegetable", "vegetables"},
        {"food", "foods"},
        {"drink", "drinks"},
        {"vehicle", "things that take people places"},
        {"tool", "tools"},
        {"clothing", "things we wear or carry"},
        {"toy", "toys"},
        {"sport", "things for sports"},
        {"instrument", "things for music"},
        {"furniture", "things in a home"},
        {"kitchen", "things for cooking and eating"},
        {"plant", "plants"},
        {"building", "buildings"},
        {"body", "parts of the body"},
        {"school", "school things"}};
    static const std::map<std::string, std::string> habitat{
        {"farm", "things that live on a farm"},
        {"ocean", "things that live in the ocean"},
        {"forest", "things that live in the forest"},
        {"jungle", "things that live in the jungle"},
        {"savanna", "animals of the grasslands"},
        {"arctic", "things that live where it is icy"},
        {"desert", "things that live in the desert"},
        {"garden", "things found in a garden"},
        {"pond", "things that live in or by a pond"},
        {"river", "things that live in or by a river"},
        {"road", "things that go on roads"},
        {"water", "things that go on water"},
        {"air", "things that fly"},
        {"rail", "things that go on rails"}};
    static const std::map<std::string, std::string> use{
        {"cut", "things for cutting"},       {"write", "things for writing"},
        {"eat", "things you eat"},           {"eat_with", "things you use to eat"},
        {"ride", "things you ride"},         {"clean", "things for cleaning"},
        {"music", "things that make music"}, {"wear", "things you wear"},
        {"play", "things you play with"},    {"light", "things that give light"},
        {"time", "things that tell time"},   {"look", "things that help you see"},
        {"sew", "things for sewing"},        {"fix", "things for fixing"},
        {"cook", "things for cooking"},      {"read", "things you read"},
        {"fly", "things that fly"},          {"sail", "things that float on water"},
        {"carry", "things for carrying"},    {"sit", "things you sit on"}};
    static const std::map<std::string, std::string> material{
        {"wood", "things made of wood"},      {"metal", "things made of metal"},
        {"glass", "things made of glass"},    {"paper", "things made of paper"},
        {"cloth", "things made of cloth"},    {"plastic", "things made of plastic"},
        {"leather", "things made of leather"}};
    const auto& m = field == "category"  ? category
                    : field == "habitat" ? habitat
                    : field == "use"     ? use
                                         : material;
    auto it = m.find(value);
    return it == m.end() ? "" : it->second;
}

const std::string& fieldOf(const ObjectInfo& o, const std::string& field) {
    if (field == "category")
        return o.category;
    if (field == "habitat")
        return o.habitat;
    if (field == "use")
        return o.use;
    return o.material;
}

} // namespace

namespace {

// Values a child could take for one another: an odd picture of one of them among pictures of
// the other would have two answers (a flamingo wades in rivers and ponds alike).
bool oddLooksAlike(const std::string& field, const std::string& a, const std::string& b) {
    static const std::vector<std::pair<std::string, std::string>> alike{
        {"pond", "river"},    {"forest", "jungle"}, {"garden", "farm"}, {"savanna", "jungle"},
        {"water", "sail"},    {"cook", "eat_with"}, {"cut", "fix"},     {"look", "light"},
        {"eat", "cook"},      {"play", "ride"},     {"ocean", "river"}, {"arctic", "ocean"},
        {"desert", "savanna"}};
    (void)field;
    for (const auto& [x, y] : alike)
        if ((x == a && y == b) || (x == b && y == a))
            return true;
    return false;
}

// Kinds of thing near enough to stand in for one another at a glance.
bool nearKinds(const std::string& a, const std::string& b) {
    static const std::vector<std::vector<std::string>> families{
        {"animal", "bird", "sea_animal", "bug"},
        {"fruit", "vegetable", "food", "drink", "plant"},
        {"tool", "kitchen", "school"},
        {"toy", "sport", "instrument"}};
    for (const auto& f : families)
        if (std::find(f.begin(), f.end(), a) != f.end() &&
            std::find(f.begin(), f.end(), b) != f.end())
            return true;
    return false;
}

} // namespace

Generated objectClassifyItem(const PackContext& pack, const Words& w, int difficulty,
                             std::uint64_t seed) {
    Rng rng(seed);
    const double level = levelOf(pack);
    std::vector<std::string> fields{"category"};
    if (difficulty >= 3 || level > 0.5)
        fields.push_back("habitat");
    if (difficulty >= 4)
        fields = {"habitat", "use"};
    if (difficulty >= 5 && level > 0.3)
        fields = {"use", "material"};
    for (int attempt = 0;; ++attempt) {
        const std::string field = rng.pick(fields);
        // Groups with at least 5 members and a phrase a child understands.
        std::map<std::string, std::vector<const ObjectInfo*>> groups;
        for (const auto& o : objectLibrary()) {
            const std::string& v = fieldOf(o, field);
            if (!v.empty() && !phraseFor(field, v).empty())
                groups[v].push_back(&o);
        }
        std::vector<std::string> keys;
        for (auto& [k, v] : groups)
            if (v.size() >= 5)
                keys.push_back(k);
        const std::string value = rng.pick(keys);
        auto members = groups[value];
        rng.shuffle(members);
        std::vector<std::string> stem, values{members[3]->name};
        for (int i = 0; i < 3; ++i)
            stem.push_back(members[i]->name);
        // Wrong answers: from other groups; harder ones come from a group that is close.
        std::vector<const ObjectInfo*> pool;
        for (const auto& o : objectLibrary()) {
            if (fieldOf(o, field) == value || fieldOf(o, field).empty())
                continue;
            // What a thing is for is shared by its neighbours of a kind (a boat is ridden too,
            // sunglasses are worn), so by use a wrong choice is never of a kind on top.
            if (field == "use" &&
                std::any_of(members.begin(), members.begin() + 4,
                            [&](const ObjectInfo* m) { return m->category == o.category; }))
                continue;
            // Every wrong picture is of the same living or made world as the top ones; from
            // difficulty 3 it is also of the same or a near kind.
            if (o.alive != members[0]->alive)
                continue;
            const bool nearKind =
                o.category == members[0]->category || nearKinds(o.category, members[0]->category);
            if (difficulty < 3 || nearKind)
                pool.push_back(&o);
        }
        rng.shuffle(pool);
        for (const auto* o : pool) {
            if (values.size() >= std::size_t(pack.choices))
                break;
            values.push_back(o->name);
        }
        if (values.size() < std::size_t(pack.choices) && attempt < 20)
            continue;
        ItemParts p;
        p.key = w.key;
        p.difficulty = difficulty;
        p.stem = w.stem;
        Json cells = Json::array();
        for (const auto& s : stem) {
            Picture pic = objectPicture(s);
            cells.push_back(pic.name);
            p.pictures.push_back(pic);
        }
        p.layout = Json{{"type", "row"}, {"cells", cells}};
        for (const auto& v : values) {
            Picture pic = objectPicture(v);
            p.choiceImages.push_back(pic.name);
            p.choiceValues.push_back(v);
            p.pictures.push_back(pic);
        }
        const std::string phrase = phraseFor(field, value);
        // "The chopsticks picture" reads right for one thing and for a pair alike.
        p.because = "The pictures on top are all " + phrase + ". The " + spoken(values[0]) +
                    " picture belongs with them.";
        p.rule = Json{{"kind", "category"}, {"stem", stem}, {"field", field}};
        p.skills = {"classification"};
        return assemble(pack, std::move(p), rng);
    }
}

Generated objectOddOneOutItem(const PackContext& pack, const Words& w, int difficulty,
                              std::uint64_t seed) {
    Rng rng(seed);
    const double level = levelOf(pack);
    // Easy: what a thing is; then where it lives; hardest: what it is for.
    std::vector<std::string> fields{"category"};
    if (difficulty >= 3 || level > 0.5)
        fields.push_back("habitat");
    if (difficulty >= 4)
        fields = {"habitat", "use"};
    if (difficulty >= 5 && level > 0.3)
        fields = {"use", "habitat"};
    const std::size_t members = static_cast<std::size_t>(pack.choices) - 1;
    for (int attempt = 0;; ++attempt) {
        const std::string field = rng.pick(fields);
        std::map<std::string, std::vector<const ObjectInfo*>> groups;
        for (const auto& o : objectLibrary()) {
            const std::string& v = fieldOf(o, field);
            if (!v.empty() && !phraseFor(field, v).empty())
                groups[v].push_back(&o);
        }
        std::vector<std::string> keys;
        for (auto& [k, v] : groups)
            if (v.size() >= members + 2)
                keys.push_back(k);
        const std::string value = rng.pick(keys);
        auto group = groups[value];
        rng.shuffle(group);
        // All of the group living, or all made: the odd one is then told by the field alone.
        std::vector<const ObjectInfo*> same;
        for (const auto* m : group)
            if (m->alive == group[0]->alive)
                same.push_back(m);
        if (same.size() < members)
            continue;
        group.assign(same.begin(), same.begin() + static_cast<std::ptrdiff_t>(members));
        // The odd one is close to the group: alive like them and, by habitat or use, of a
        // kind shown (a wild animal among farm animals); by category, a near kind (a drink
        // among foods). By use it is never of a kind shown: things of a kind serve alike.
        std::vector<const ObjectInfo*> close;
        for (const auto& o : objectLibrary()) {
            const std::string& v = fieldOf(o, field);
            if (v.empty() || v == value || o.alive != group[0]->alive ||
                oddLooksAlike(field, v, value))
                continue;
            if (field == "category" && !nearKinds(v, value))
                continue;
            const bool kindShown = std::any_of(group.begin(), group.end(), [&](const auto* m) {
                return m->category == o.category;
            });
            if (field == "use" ? !kindShown : (field == "habitat" ? kindShown : true))
                close.push_back(&o);
        }
        if (close.empty() && attempt < 20)
            continue;
        const ObjectInfo* odd = close.empty() ? nullptr : close[rng.below(close.size())];
        if (!odd)
            throw std::logic_error("no close odd picture");
        ItemParts p;
        p.key = w.key;
        p.difficulty = difficulty;
        p.stem = w.stem;
        std::vector<std::string> values{odd->name};
        for (const auto* m : group)
            values.push_back(m->name);
        for (const auto& v : values) {
            Picture pic = objectPicture(v);
            p.choiceImages.push_back(pic.name);
            p.choiceValues.push_back(v);
            p.pictures.push_back(pic);
        }
        std::vector<std::string> said;
        for (const auto* m : group)
            said.push_back(spoken(m->name));
        std::string list;
        for (std::size_t i = 0; i < said.size(); ++i)
            list += (i == 0 ? "" : i + 1 == said.size() ? " and " : ", ") + said[i];
        const std::string oddPhrase = phraseFor(field, fieldOf(*odd, field));
        p.because = "The " + list + " pictures all show " + phraseFor(field, value) + ". The " +
                    spoken(odd->name) + " picture does not" +
                    (oddPhrase.empty() ? "" : ": it is one of the " + oddPhrase) +
                    ", so it does not belong.";
        p.rule = Json{{"kind", "odd_category"}, {"field", field}};
        p.skills = {"classification"};
        return assemble(pack, std::move(p), rng);
    }
}

Generated objectAnalogyItem(const PackContext& pack, const Words& w, int difficulty,
                            std::uint64_t seed) {
    Rng rng(seed);
    static const std::map<int, std::vector<std::string>> kindsByDifficulty{
        {1, {"eats", "makes"}},
        {2, {"lives_in", "eats", "makes"}},
        {3, {"grows_into", "used_with", "worn_on"}},
        {4, {"used_with", "worn_on", "travels_on"}},
        {5, {"part_of", "goes_with_weather", "travels_on", "grows_into"}}};
    const auto& kinds = kindsByDifficulty.at(std::clamp(difficulty, 1, 5));
    for (;;) {
        const std::string kind = rng.pick(kinds);
        std::vector<const Relation*> rows;
        for (const auto& r : relations())
            if (r.kind == kind)
                rows.push_back(&r);
        if (rows.size() < 2)
            continue;
        const auto pick = rng.sample(rows.size(), 2);
        const Relation& top = *rows[pick[0]];
        const Relation& bottom = *rows[pick[1]];
        if (top.a == bottom.a || top.b == bottom.b || top.a == bottom.b || top.b == bottom.a)
            continue;
        // A wrong answer must not stand in any relation to the bottom picture that the top pair
        // shows.
        std::set<std::string> topKinds;
        for (const auto& r : relations())
            if (r.a == top.a && r.b == top.b)
                topKinds.insert(r.kind);
        auto fits = [&](const std::string& name) {
            for (const auto& r : relations())
                if (topKinds.count(r.kind) && r.a == bottom.a && r.b == name)
                    return true;
            return false;
        };
        // Wrong answers are never a picture of the top row or the bottom picture again: a child
        // would match them by sight; nor a thing unrelated to the question, ruled out at a
        // glance. They are near: what the top relation joins to another thing (a book or a bird
        // for a leaf, when the top pair shows a part and its whole), the bottom picture's other
        // partners (a koala eats leaves) and, from difficulty 3, things of the answer's own kind.
        // A part belongs to every whole of its kind (a brick to any building, a feather to any
        // bird), and a young thing grows into any grown thing of its kind (a chick into a hen or
        // a rooster), so for those the answer's own kind is left out.
        std::vector<std::string> values{bottom.b};
        const ObjectInfo* answer = objectNamed(bottom.b);
        const bool wholeOfKind = kind == "part_of" || kind == "grows_into";
        auto sameKind = [&](const std::string& name) {
            const ObjectInfo* o = objectNamed(name);
            return o && o->category == answer->category;
        };
        std::vector<std::string> others, partners, kin;
        for (const auto& r : relations())
            if (r.kind == kind && std::find(others.begin(), others.end(), r.b) == others.end())
                others.push_back(r.b);
        for (const auto& r : relations()) {
            if (r.a == bottom.a)
                partners.push_back(r.b);
            if (r.b == bottom.a)
                partners.push_back(r.a);
        }
        // Things of the answer's kind are safe wrong choices only where the relation picks one
        // thing of its kind (gloves go on a hand, not a foot); a rabbit eats more than carrots.
        // Things of the bottom picture's kind (a ship beside a canoe) tempt by look alone.
        static const std::set<std::string> kinOk{"used_with", "worn_on", "makes"};
        static const std::set<std::string> likeOk{"used_with", "worn_on", "travels_on",
                                                  "goes_with_weather"};
        const ObjectInfo* given = objectNamed(bottom.a);
        for (const auto& o : objectLibrary()) {
            if (difficulty >= 3 && kinOk.count(kind) && o.category == answer->category)
                kin.push_back(o.name);
            if (difficulty >= 4 && likeOk.count(kind) && o.category == given->category)
                kin.push_back(o.name);
        }
        rng.shuffle(others);
        rng.shuffle(partners);
        rng.shuffle(kin);
        // The hardest items lead with the pictures that tempt most: the bottom picture's own
        // partners and things like the answer; easier ones with other things of the relation.
        std::vector<std::string> pool;
        for (const auto* list :
             difficulty >= 4
                 ? std::vector<const std::vector<std::string>*>{&partners, &kin, &others}
                 : std::vector<const std::vector<std::string>*>{&others, &partners, &kin})
            pool.insert(pool.end(), list->begin(), list->end());
        for (const auto& name : pool) {
            if (values.size() >= std::size_t(pack.choices))
                break;
            if (name == bottom.a || name == top.a || name == top.b || fits(name) ||
                (wholeOfKind && sameKind(name)) || !objectNamed(name))
                continue;
            if (std::find(values.begin(), values.end(), name) != values.end())
                continue;
            values.push_back(name);
        }
        // A short list would leave a coin toss among fewer choices than the section shows.
        if (values.size() < std::size_t(pack.choices))
            continue;
        ItemParts p;
        p.key = w.key;
        p.difficulty = difficulty;
        p.stem = w.stem;
        Picture pa = objectPicture(top.a), pb = objectPicture(top.b), pc = objectPicture(bottom.a);
        p.layout = Json{{"type", "matrix2x2"}, {"cells", {pa.name, pb.name, pc.name, nullptr}}};
        p.pictures = {pa, pb, pc};
        for (const auto& v : values) {
            Picture pic = objectPicture(v);
            p.choiceImages.push_back(pic.name);
            p.choiceValues.push_back(v);
            p.pictures.push_back(pic);
        }
        p.because = sentenceFor(kind, top.a, top.b) + " In the same way, " + [&] {
            std::string s = sentenceFor(kind, bottom.a, bottom.b);
            if (s.rfind("A ", 0) == 0 || s.rfind("An ", 0) == 0)
                s[0] = 'a';
            return s;
        }();
        p.rule = Json{{"kind", "relation"}, {"pair", {top.a, top.b}}, {"given", bottom.a}};
        p.skills = {"analogy"};
        return assemble(pack, std::move(p), rng);
    }
}

} // namespace qv::gen::fig
