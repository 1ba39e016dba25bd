/*
 * Measures how varied each section of the built packs is. sectionDepths finds the pack folder and
 * the pack slugs, and maps each pack's item ids to their JSON. For each section it gathers the
 * listed items and counts distinct questions through askedQuestion. askedQuestion uses the number
 * rule for the number sections and the wording rule otherwise. printStats writes one row per pack
 * section, then groups rows by section key for the minimum and median.
 */
#include "tools/packgen/stats.h"

#include "tools/packgen/check_numbers.h"
#include "tools/packgen/check_words.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace qv::packgen {
namespace {

namespace fs = std::filesystem;

// The sections whose questions are the numbers they show, as the number rules judge them.
bool numberSection(const std::string& section) {
    // Built once, on first call.
    static const std::set<std::string> s{"number_series",     "number_puzzles",
                                         "number_analogies",  "number_matrix",
                                         "numeric_inference", "arithmetic_reasoning"};
    return s.count(section) > 0;
}

// Throws when the file can't be opened; a parse error from Json::parse propagates to the caller.
Json readJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path.string() + " is missing");
    return Json::parse(in);
}

// The packs' slugs: the catalogue's order, or every folder holding a pack.json by name.
std::vector<std::string> slugsIn(const fs::path& packs) {
    std::vector<std::string> slugs;
    // When index.json exists, its list alone decides which packs are read and in what order.
    // Folders otherwise are sorted by name.
    if (fs::exists(packs / "index.json")) {
        const Json index = readJson(packs / "index.json");
        for (const auto& e : index.at("packs"))
            slugs.push_back(e.at("slug").get<std::string>());
        return slugs;
    }
    for (const auto& entry : fs::directory_iterator(packs))
        if (entry.is_directory() && fs::exists(entry.path() / "pack.json"))
            slugs.push_back(entry.path().filename().string());
    std::sort(slugs.begin(), slugs.end());
    return slugs;
}

// Takes its own copy to sort. Odd counts take the middle value ({1, 4, 9} gives 4); even counts
// average the two middle ones ({2, 5} gives 3.5).
double median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

} // namespace

std::string askedQuestion(const std::string& section, const Json& item) {
    return numberSection(section) ? numberQuestion(item) : underlyingQuestion(item);
}

int distinctQuestions(const std::string& section, const std::vector<const Json*>& items) {
    std::set<std::string> distinct;
    // Items that ask the same question give the same string, so the set's size is the count; an
    // empty list gives 0.
    for (const Json* item : items)
        distinct.insert(askedQuestion(section, *item));
    return static_cast<int>(distinct.size());
}

std::vector<SectionDepth> sectionDepths(const std::string& dataDir) {
    // Accepts either the data folder holding "packs" or the packs folder itself.
    const fs::path packs =
        fs::exists(fs::path(dataDir) / "packs") ? fs::path(dataDir) / "packs" : fs::path(dataDir);
    std::vector<SectionDepth> depths;
    for (const std::string& slug : slugsIn(packs)) {
        const Json pack = readJson(packs / slug / "pack.json");
        const Json items = readJson(packs / slug / "items.json");
        std::map<std::string, const Json*> byId;
        // Items without an "id" are keyed under the empty string, and a repeated id keeps the last
        // item. The pointers stay valid while `items` lives, through the rest of this pack's loop.
        for (const auto& item : items)
            byId[item.value("id", "")] = &item;
        for (const auto& section : pack.at("sections")) {
            const std::string key = section.value("key", "");
            std::vector<const Json*> list;
            // Section ids with no matching item are skipped, so "items" counts only the items
            // found.
            for (const auto& id : section.at("items"))
                if (auto it = byId.find(id.get<std::string>()); it != byId.end())
                    list.push_back(it->second);
            depths.push_back(
                {slug, key, static_cast<int>(list.size()), distinctQuestions(key, list)});
        }
    }
    return depths;
}

void printStats(const std::vector<SectionDepth>& depths, std::ostream& out) {
    out << "slug\tsection\titems\tdistinct\n";
    std::map<std::string, std::vector<int>> bySection;
    for (const auto& d : depths) {
        out << d.slug << "\t" << d.section << "\t" << d.items << "\t" << d.distinct << "\n";
        bySection[d.section].push_back(d.distinct);
    }
    out << "\nsection\tpacks\tmin\tmedian\n";
    // Sections come out in key order from the std::map. Each group holds at least one count, so
    // min_element and median always have data.
    for (const auto& [section, counts] : bySection)
        out << section << "\t" << counts.size() << "\t"
            << *std::min_element(counts.begin(), counts.end()) << "\t" << median(counts) << "\n";
}

} // namespace qv::packgen
