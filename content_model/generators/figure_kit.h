#pragma once
// Shared pieces of the picture and figure generators: a figure cell (what one box of a figural
// question shows), its drawing, attribute words for explanations, and item assembly.

#include "content_model/generators/generator.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/rng.h"

#include <string>
#include <vector>

namespace qv::gen::fig {

// One box of a figural question. shape is a shape kind or "obj:{name}" for a library object.
struct Cell {
    std::string shape = "circle";
    std::string colour = "blue";
    std::string pat = "solid";
    int size = 2;      // 1 small, 2 middle, 3 large
    int rot = 0;       // degrees clockwise, 0..359
    int count = 1;     // copies shown, 1..5
    std::string inner; // a small shape inside each copy, "" for none
    int mark = -1;     // a dot at one of 8 places around the box (0 top left, clockwise), -1 none
    Json toJson() const;
    static Cell fromJson(const Json& j);
    bool operator==(const Cell&) const = default;
};

// How many turns of a shape look the same: a square looks the same every 90 degrees.
int symmetryOf(const std::string& shape);
// The cell with its rotation reduced by its shape's symmetry, so equal-looking cells compare
// equal.
Cell normalized(Cell c);

// The cell drawn in a square box of side `box` (120 for stems and choices).
Drawing drawCell(const Cell& c, double box = 120);
Picture cellPicture(const Cell& c);

// Words for explanations: "big", "striped", "red", "star", "turned".
std::string sizeWord(int size);
std::string shapeWord(const std::string& shape);
std::string describe(const Cell& c); // "a big striped red star"

// Shapes that look different when turned by 45 or 90 degrees.
const std::vector<std::string>& turnableShapes();
// Shapes for young children.
const std::vector<std::string>& simpleShapes();

// A random cell; `level` 0 (youngest) to 1 (oldest) widens the choices.
Cell randomCell(Rng& rng, double level, bool patterns);

struct ItemParts {
    std::string key;
    Battery battery = Battery::nonverbal;
    int difficulty = 1;
    std::string stem; // the question, said aloud to non-readers
    Json layout;      // null for none
    std::vector<std::string> stemAssets;
    std::vector<Picture> pictures;
    std::vector<std::string> choiceImages; // right first
    std::vector<Json> choiceValues;        // what each choice shows, right first
    std::string because;                   // the rule in one or two short sentences
    Json rule;                             // checkable rule without "values"
    std::vector<std::string> skills;
};

// Shuffles the choices (the right one first in `parts`), letters them A, B, C..., writes the
// rule's "values" in the final order and ends the explanation with "That is answer X.".
Generated assemble(const PackContext& pack, ItemParts parts, Rng& rng);

// 0 for the youngest level of the test family, 1 for the oldest.
double levelOf(const PackContext& pack);

} // namespace qv::gen::fig
