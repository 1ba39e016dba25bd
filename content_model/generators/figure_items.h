#pragma once
// The question makers behind the figural sections. Each section generator picks one of them
// with its own words and level settings.

#include "content_model/generators/figure_kit.h"

namespace qv::gen::fig {

struct Words {
    std::string key;
    std::string stem; // the question as said
};

// A is to B as C is to ? (2 × 2 box, bottom right missing).
Generated analogyItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed);
// Three pictures alike in one way; find the answer alike in the same way.
Generated classifyItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed);
// A row that changes step by step; find what comes next. objects: pictures of things.
Generated seriesItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                     bool objects);
// A grid whose rows and columns follow rules, one box missing.
Generated gridItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed);
// A box of pictures (2 × 2, 2 × 3 or, for series, 3 × 3) where one change runs along every
// row and another down every column, the bottom right picture missing.
Generated matrixItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                     bool series);
// Fold, punch and unfold.
Generated foldItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                   int maxFolds, bool shapes);
// Picture analogies and classification with library objects.
Generated objectAnalogyItem(const PackContext& pack, const Words& w, int difficulty,
                            std::uint64_t seed);
Generated objectClassifyItem(const PackContext& pack, const Words& w, int difficulty,
                             std::uint64_t seed);

} // namespace qv::gen::fig
