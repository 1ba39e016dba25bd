/*
 * Builds the one table mapping a section key to its generator. allGenerators calls each section
 * factory once, and registry moves the results into a std::map keyed by each generator's own
 * key(). The map is built on first use and kept for the rest of the program. generatorFor and
 * generatorKeys both read that same map. Callers therefore never own a generator: they get
 * pointers into the map that remain valid while the program runs.
 */
#include "content_model/generators/generator.h"

#include <map>

// Pictures and figures.
#include "content_model/generators/figural_analogies.h"
#include "content_model/generators/figural_classification.h"
#include "content_model/generators/figural_series.h"
#include "content_model/generators/figure_classification.h"
#include "content_model/generators/figure_matrices.h"
#include "content_model/generators/paper_folding_section.h"
#include "content_model/generators/pattern_completion.h"
#include "content_model/generators/pattern_matrix.h"
#include "content_model/generators/picture_analogies.h"
#include "content_model/generators/picture_classification.h"
#include "content_model/generators/picture_series.h"
#include "content_model/generators/reasoning_by_analogy.h"
#include "content_model/generators/serial_reasoning.h"
#include "content_model/generators/spatial_visualization.h"
// Words and numbers.
#include "content_model/generators/antonyms.h"
#include "content_model/generators/arithmetic_reasoning.h"
#include "content_model/generators/aural_reasoning.h"
#include "content_model/generators/following_directions.h"
#include "content_model/generators/inference.h"
#include "content_model/generators/logical_selection.h"
#include "content_model/generators/number_analogies.h"
#include "content_model/generators/number_matrix.h"
#include "content_model/generators/number_puzzles.h"
#include "content_model/generators/number_series.h"
#include "content_model/generators/numeric_inference.h"
#include "content_model/generators/sentence_arrangement.h"
#include "content_model/generators/sentence_completion.h"
#include "content_model/generators/verbal_analogies.h"
#include "content_model/generators/verbal_classification.h"
#include "content_model/generators/word_letter_matrix.h"
// (verbal includes)

namespace qv::gen {
namespace {

// Each section's header declares a factory `make<Section>Generator()`.
std::vector<std::unique_ptr<SectionGenerator>> allGenerators() {
    // Push order does not decide lookup or listing order, since the map sorts by key; it only
    // matters when two generators report the same key.
    std::vector<std::unique_ptr<SectionGenerator>> list;
    // Pictures and figures.
    list.push_back(makePictureAnalogiesGenerator());
    list.push_back(makePictureClassificationGenerator());
    list.push_back(makePictureSeriesGenerator());
    list.push_back(makeFigureMatricesGenerator());
    list.push_back(makeFigureClassificationGenerator());
    list.push_back(makeFiguralClassificationGenerator());
    list.push_back(makeFiguralAnalogiesGenerator());
    list.push_back(makePatternMatrixGenerator());
    list.push_back(makeFiguralSeriesGenerator());
    list.push_back(makePaperFoldingGenerator());
    list.push_back(makePatternCompletionGenerator());
    list.push_back(makeReasoningByAnalogyGenerator());
    list.push_back(makeSerialReasoningGenerator());
    list.push_back(makeSpatialVisualizationGenerator());
    // Words and numbers.
    list.push_back(makeAntonymsGenerator());
    list.push_back(makeNumberSeriesGenerator());
    list.push_back(makeNumberAnalogiesGenerator());
    list.push_back(makeNumberPuzzlesGenerator());
    list.push_back(makeNumericInferenceGenerator());
    list.push_back(makeNumberMatrixGenerator());
    list.push_back(makeArithmeticReasoningGenerator());
    list.push_back(makeVerbalAnalogiesGenerator());
    list.push_back(makeVerbalClassificationGenerator());
    list.push_back(makeSentenceCompletionGenerator());
    list.push_back(makeSentenceArrangementGenerator());
    list.push_back(makeLogicalSelectionGenerator());
    list.push_back(makeWordLetterMatrixGenerator());
    list.push_back(makeInferenceGenerator());
    list.push_back(makeFollowingDirectionsGenerator());
    list.push_back(makeAuralReasoningGenerator());
    // (verbal generators)
    return list;
}

// A function-local static, so the table is built on the first call only, and C++ makes that first
// initialisation happen once even when several threads arrive together.
const std::map<std::string, std::unique_ptr<SectionGenerator>>& registry() {
    static const auto all = [] {
        std::map<std::string, std::unique_ptr<SectionGenerator>> m;
        // The returned vector is a temporary, but a range-for keeps it alive for the whole loop,
        // so moving each unique_ptr out of it is sound.
        for (auto& g : allGenerators()) {
            // The key is read into a local before g is given to the map, so nothing calls through
            // g once ownership passes.
            std::string key = g->key();
            // For a duplicate key, emplace leaves the first generator in the map and does not add
            // the later one.
            m.emplace(std::move(key), std::move(g));
        }
        return m;
    }();
    return all;
}

} // namespace

// Returns null for an unknown key; otherwise a non-owning pointer to the generator the static map
// holds.
const SectionGenerator* generatorFor(const std::string& key) {
    auto it = registry().find(key);
    // registry() is called twice but returns the same map, so comparing against its end() is
    // valid.
    return it == registry().end() ? nullptr : it->second.get();
}

// One entry per registered generator, in ascending string order, because map keys are unique and
// sorted.
std::vector<std::string> generatorKeys() {
    std::vector<std::string> keys;
    for (const auto& [k, g] : registry())
        keys.push_back(k);
    return keys;
}

} // namespace qv::gen
