#include "content_model/generators/generator.h"

#include <map>

// Pictures and figures.
// (figural includes)
// Words and numbers.
// (verbal includes)

namespace qv::gen {
namespace {

// Each section's header declares a factory `make<Section>Generator()`.
std::vector<std::unique_ptr<SectionGenerator>> allGenerators() {
    std::vector<std::unique_ptr<SectionGenerator>> list;
    // Pictures and figures.
    // (figural generators)
    // Words and numbers.
    // (verbal generators)
    return list;
}

const std::map<std::string, std::unique_ptr<SectionGenerator>>& registry() {
    static const auto all = [] {
        std::map<std::string, std::unique_ptr<SectionGenerator>> m;
        for (auto& g : allGenerators()) {
            std::string key = g->key();
            m.emplace(std::move(key), std::move(g));
        }
        return m;
    }();
    return all;
}

} // namespace

const SectionGenerator* generatorFor(const std::string& key) {
    auto it = registry().find(key);
    return it == registry().end() ? nullptr : it->second.get();
}

std::vector<std::string> generatorKeys() {
    std::vector<std::string> keys;
    for (const auto& [k, g] : registry())
        keys.push_back(k);
    return keys;
}

} // namespace qv::gen
