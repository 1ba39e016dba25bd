// packgen: builds every content pack from the section generators, checks them, and writes the
// shipped folder, the asset folder and the pack-server tree.
//   packgen build [--partial] <data dir> <server dir> <cache dir>
//   packgen check <data dir>
//   packgen one <test> <level> <out dir> <cache dir>
//   packgen stats <data dir>   (items and different questions per pack and section, as TSV)
//   packgen preview <slug> <item id | section key[@difficulty,...]> <out.png> [scale]
//                  (packs of the build beside it, or of $QV_DATA_DIR)

#include "tools/packgen/check.h"
#include "tools/packgen/check_numbers.h"
#include "tools/packgen/check_words.h"
#include "tools/packgen/pack_builder.h"
#include "tools/packgen/pack_plan.h"
#include "tools/packgen/preview.h"
#include "tools/packgen/stats.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

using namespace qv;
using namespace qv::packgen;

namespace {
// Prints the word rules' findings; notes do not fail the check.
int reportWords(const WordReport& r) {
    for (const auto& p : r.problems)
        std::cerr << p.text() << "\n";
    for (const auto& p : r.notes)
        std::cerr << "note: " << p.text() << "\n";
    return static_cast<int>(r.problems.size());
}
} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "build")
            return buildAll(args[1], args[2], args[3]);
        if (args.size() == 5 && args[0] == "build" && args[1] == "--partial")
            return buildAll(args[2], args[3], args[4], true);
        if (args.size() == 5 && args[0] == "one") {
            PackPlan plan = planFor(args[1], args[2]);
            return buildOne(plan, args[3], args[4]);
        }
        if ((args.size() == 4 || args.size() == 5) && args[0] == "preview") {
            std::string data;
            if (const char* env = std::getenv("QV_DATA_DIR"); env && *env)
                data = env;
            else // the build's data folder: packgen is build/tools/bin/packgen
                data =
                    (std::filesystem::canonical("/proc/self/exe").parent_path() / "../../bin/data")
                        .lexically_normal()
                        .string();
            const int n = previewItems(data + "/packs/" + args[1], args[2], args[3],
                                       args.size() == 5 ? std::stod(args[4]) : 1.0);
            std::cout << args[3] << ": " << n << " items\n";
            return 0;
        }
        if (args.size() == 2 && args[0] == "stats") {
            printStats(sectionDepths(args[1]), std::cout);
            return 0;
        }
        if (args.size() == 2 && args[0] == "check") {
            int problems = 0;
            for (const char* sub : {"/packs", "/assets/packs"}) {
                const std::string folder = args[1] + sub;
                Json index = Json::parse(std::ifstream(folder + "/index.json"));
                if (std::string(sub) == "/packs") {
                    // Every test and level ships: a missing pack is a problem, not a gap.
                    std::set<std::string> listed;
                    for (const auto& e : index.at("packs"))
                        listed.insert(e.at("slug").get<std::string>());
                    for (const auto& plan : allPlans())
                        if (!listed.count(plan.slug)) {
                            std::cerr << plan.slug
                                      << " index.json: catalogue: the pack is missing\n";
                            ++problems;
                        }
                }
                std::vector<PackView> views;
                for (const auto& e : index.at("packs")) {
                    const std::string slug = e.at("slug");
                    views.push_back(readPackFolder(folder + "/" + slug, slug));
                    for (const auto& p : checkPack(views.back())) {
                        std::cerr << p.text() << "\n";
                        ++problems;
                    }
                    problems += reportWords(checkWords(views.back()));
                    problems += reportWords(checkNumbers(views.back()));
                }
                problems += reportWords(checkAcrossPacks(views));
                problems += reportWords(checkNumbersAcrossPacks(views));
            }
            std::cout << (problems ? "FAILED: " : "ok: ") << problems << " problems\n";
            return problems ? 1 : 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "packgen: " << e.what() << "\n";
        return 2;
    }
    std::cerr << "usage: packgen build [--partial] <data dir> <server dir> <cache dir> | check "
                 "<data dir> | "
                 "one <test> <level> <out dir> <cache dir> | preview <slug> <item|section[@d,...]> "
                 "<out.png> [scale] | stats <data dir>\n";
    return 2;
}
