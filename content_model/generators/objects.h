#pragma once
// The object library: the things that object pictures show, tagged so that generators can
// group them (category, habitat, use, material, colour) and pair them (relations).
// Each object is drawn from its emoji in Noto Color Emoji.

#include <cstdint>
#include <string>
#include <vector>

namespace qv::gen {

struct ObjectInfo {
    std::string name;     // "apple": picture "obj/apple.svg"
    std::string category; // animal, bird, sea_animal, insect, fruit, vegetable, food, drink,
                          // vehicle, tool, clothing, toy, sport, instrument, furniture,
                          // kitchen, plant, weather, building, body, shape_thing, school,
                          // street, park, fair, camping, nature
    std::string habitat;  // where it lives or is found: farm, forest, ocean, jungle, home...
    std::string use;      // what it is for: cut, write, eat, wear, ride, play, clean...
    std::string material; // wood, metal, glass, paper, cloth, plastic, rope, food, living...
    std::string colour;   // its usual colour name, "" when it has none
    std::string emoji;    // UTF-8 text of the emoji (one or more code points)
    int size = 3;         // rough real-world size, 1 (tiny) to 5 (huge)
    bool alive = false;
};

// Every object, in a fixed order.
const std::vector<ObjectInfo>& objectLibrary();
// The object of a name, or nullptr.
const ObjectInfo* objectNamed(const std::string& name);
// Objects whose category is one of the given ones, in library order.
std::vector<const ObjectInfo*> objectsIn(const std::string& category);
// The Unicode code points of an object's emoji.
std::vector<std::uint32_t> codePoints(const ObjectInfo& object);

// A relation between two objects, such as "a bird lives in a nest".
struct Relation {
    std::string kind; // lives_in, eats, makes, grows_into, used_with, part_of, worn_on,
                      // travels_on, goes_with_weather, baby_of
    std::string a, b;
};
const std::vector<Relation>& relations();
// The little sentence that says a relation for a child: sentenceFor(kind, "bird", "nest") is
// "A bird lives in a nest."
std::string sentenceFor(const std::string& kind, const std::string& a, const std::string& b);
// "a bird", "an apple", "some milk" for sentences.
std::string withArticle(const std::string& name);
// "bird" -> "birds" for counting sentences.
std::string plural(const std::string& name);
// The name as said: underscores become spaces ("ice_cream" -> "ice cream").
std::string spoken(const std::string& name);

} // namespace qv::gen
