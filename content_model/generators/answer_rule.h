#pragma once
// The machine-checkable rule an item records under its extra key "rule", from which
// `packgen check` works the answer out again without the generator's code. "values" always
// lists, per choice in choice order, what that choice shows (a number, an object name, a
// figure, a hole set...). Kinds:
//   number:   {"expr": "(3 + 4) × 2"}                 the choice whose value equals the
//             expression (+ − × ÷ and brackets; "-", "*", "/" also accepted).
//   series:   {"terms": [2, 4, 6]}                     the next term of a series the checker
//             recognises (constant step, constant ratio, alternating steps, growing steps,
//             each term the sum of the two before, two interleaved series).
//   matrix:   {"rows": [[1, 2, 3], [4, 5, null]]}      numbers: the missing cell of a grid whose
//             every full row follows one rule the checker recognises (row sum, step, product).
//   grid, grid2: {"rows": [[1, 2, 4], [3, 6, 12], [5, 10, null]]}  numbers: a grid read from its
//             stem along the rows and down the columns; the one choice that fits a rule the
//             checker knows either way (grid2: and no rule of one step gives it).
//   category: {"stem": ["apple", "pear"], "field": "category"}  objects of the library: the one
//             choice that shares the field's value common to every stem object.
//   relation: {"pair": ["bird", "nest"], "given": "bee"} objects: the choice that stands to
//             "given" as the pair's second stands to its first, by the library's relations.
//   word:     {"key": "cold"}                          the choice whose text is the key (for word
//             knowledge only a table can hold); other choices must differ from it.
//   figures:  {"op": ..., ...}                         figure rules, see tools/packgen/check.
//   fold:     {"folds": [...], "holes": [...]}        paper folding: unfold the final holes.
// A rule may also name "answerValue": the value the generator meant; the checker ignores it.

#include "content_model/json.h"

#include <string>
#include <vector>

namespace qv::gen {

inline Json numberRule(const std::string& expr, const std::vector<double>& values) {
    return Json{{"kind", "number"}, {"expr", expr}, {"values", values}};
}
inline Json seriesRule(const std::vector<double>& terms, const std::vector<double>& values) {
    return Json{{"kind", "series"}, {"terms", terms}, {"values", values}};
}
// Rows of numbers; the missing cell is JSON null.
inline Json matrixRule(const Json& rows, const std::vector<double>& values) {
    return Json{{"kind", "matrix"}, {"rows", rows}, {"values", values}};
}
inline Json categoryRule(const std::vector<std::string>& stem, const std::string& field,
                         const std::vector<std::string>& values) {
    return Json{{"kind", "category"}, {"stem", stem}, {"field", field}, {"values", values}};
}
inline Json relationRule(const std::string& a, const std::string& b, const std::string& given,
                         const std::vector<std::string>& values) {
    return Json{{"kind", "relation"}, {"pair", {a, b}}, {"given", given}, {"values", values}};
}
inline Json wordRule(const std::string& key) {
    return Json{{"kind", "word"}, {"key", key}};
}

} // namespace qv::gen
