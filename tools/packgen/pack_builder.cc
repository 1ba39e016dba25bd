/*
 * Turns pack plans into finished question packs. Each section's generator is asked for a fixed
 * number of distinct items at every difficulty, using seeds derived only from the plan slug,
 * section key, difficulty and attempt. The drawings those items name are rendered once into a PNG
 * cache keyed by content, reusing a per-user shared cache. Each pack is then checked, marked
 * approved or draft, zipped and hashed. run fixes the order: generate every pack in parallel,
 * render all missing pictures, finish every pack in parallel (which reads the rendered PNGs), then
 * write folders and catalogues one pack at a time.
 */
#include "tools/packgen/pack_builder.h"

#include "content_model/generators/picture.h"
#include "content_model/generators/rng.h"
#include "tools/packgen/check.h"
#include "tools/packgen/check_figures.h"
#include "tools/packgen/renderer.h"
#include "tools/packgen/stats.h"
#include "tools/packgen/zip_writer.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace qv::packgen {
namespace {

// Difficulties run 1 to 5, so every section holds exactly 60 items; generate throws rather than
// ship a section with fewer than 12 at any difficulty.
constexpr int kPerDifficulty = 12;
// Tries at a difficulty that look only for questions not yet asked; later ones may repeat one.
constexpr int kFreshAttempts = 300;

// One pack in progress. generate fills the plan, pack metadata, item JSON and drawings; finish
// adds the files. Drawings are keyed by picture name, and the first drawing stored under a name is
// kept. files is an ordered map, so the archive and folder entries come out sorted by path.
struct GenPack {
    PackPlan plan;
    Json pack;
    Json items = Json::array();
    std::map<std::string, Json> drawings;
    std::map<std::string, std::string> files; // path in the pack -> bytes
};

// Reads in binary so that writeIfChanged compares the exact bytes.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An identical file is left untouched, so its modification time does not change. The size test
// comes first so a file of another length is never read.
void writeIfChanged(const fs::path& p, const std::string& bytes) {
    if (fs::exists(p) && fs::file_size(p) == bytes.size() && readFile(p) == bytes)
        return;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

GenPack generate(const PackPlan& plan) {
    GenPack g;
    g.plan = plan;
    // The context carries test, level, choice count and reader flag into every generator call for
    // this plan.
    const auto ctx = plan.context();
    Json sections = Json::array();
    for (const auto& key : plan.sections) {
        const gen::SectionGenerator* gen = gen::generatorFor(key);
        if (!gen)
            throw std::invalid_argument("Unknown section key \"" + key + "\" in " + plan.slug +
                                        ".");
        const gen::SectionInfo info = gen->info(ctx);
        Json ids = Json::array();
        std::set<std::string> seen, asked;
        int n = 0;
        // Each difficulty gets up to 400 attempts, each with its own seed. The first
        // kFreshAttempts only accept a question not yet asked, and later ones accept a repeat.
        for (int d = 1; d <= 5; ++d) {
            int made = 0;
            for (int attempt = 0; made < kPerDifficulty && attempt < 400; ++attempt) {
                // Mixes the slug, then "key/difficulty/attempt" (for example "number_series/2/7").
                // Shifting right by 12 leaves at most 52 bits, so the int64 cast below is never
                // negative and the number is exact even as a double.
                const std::uint64_t seed =
                    gen::Rng::mix(gen::Rng::mix(0x51c0ffee, plan.slug),
                                  key + "/" + std::to_string(d) + "/" + std::to_string(attempt)) >>
                    12;
                gen::Generated out = gen->make(ctx, d, seed);
                Item& item = out.item;
                // The duplicate keys are taken from the item as the generator made it, before the
                // id, level and other fields below are set, so those fields never make two items
                // look different.
                const Json made0 = item.toJson();
                // The same question again with other names or wrong choices is taken only once
                // the difficulty has run out of new ones.
                const std::string asks = askedQuestion(key, made0);
                if (asked.count(asks) && attempt < kFreshAttempts)
                    continue;
                // An exact repeat is refused at every attempt, including attempts beyond
                // kFreshAttempts.
                if (!seen.insert(questionKey(made0)).second)
                    continue;
                asked.insert(asks);
                ++made;
                char num[16];
                // n runs across all five difficulties of a section, so ids are numbered 001 to 060
                // in difficulty order, e.g. slug-key-013 is the first item of difficulty 2.
                std::snprintf(num, sizeof num, "%03d", ++n);
                item.id = plan.slug + "-" + key + "-" + num;
                item.tests = {plan.test};
                item.level = plan.level;
                item.subtest = key;
                item.difficulty = d;
                item.battery = info.battery;
                item.generator = Provenance{key, gen->version(), static_cast<std::int64_t>(seed)};
                // Every picture the item names is listed among its assets.
                std::vector<std::string> assets = item.assets;
                auto addAsset = [&](const std::string& a) {
                    if (std::find(assets.begin(), assets.end(), a) == assets.end())
                        assets.push_back(a);
                };
                if (item.extra.contains("layout") && item.extra["layout"].contains("cells"))
                    for (const auto& c : item.extra["layout"]["cells"])
                        if (c.is_string())
                            addAsset(c);
                for (const auto& c : item.choices)
                    if (c.image)
                        addAsset(*c.image);
                item.assets = assets;
                // emplace does not replace an existing entry, so a picture name already drawn by
                // an earlier item keeps its first drawing.
                for (auto& p : out.pictures)
                    g.drawings.emplace(p.name, std::move(p.drawing));
                g.items.push_back(item.toJson());
                ids.push_back(item.id);
            }
            if (made < kPerDifficulty)
                throw std::runtime_error(plan.slug + " " + key + ": only " + std::to_string(made) +
                                         " different items of difficulty " + std::to_string(d));
        }
        // The section lists its item ids in generation order, which is difficulty order.
        sections.push_back(Json{{"key", key},
                                {"name", info.name},
                                {"battery", nameOf(info.battery)},
                                {"directions", info.directions},
                                {"measures", info.measures},
                                {"items", ids}});
    }
    g.pack = Json{{"slug", plan.slug},
                  {"title", plan.title},
                  {"grade", plan.grade},
                  {"locale", "en-US"},
                  {"reader", plan.reader}};
    // The key appears only for plans with a time limit.
    if (plan.minutesPerSection)
        g.pack["minutesPerSection"] = *plan.minutesPerSection;
    g.pack["sections"] = sections;
    return g;
}

std::string pngName(const std::string& name) {
    // Pictures are drawn under .svg names but stored as PNG, e.g. "cat.svg" becomes "cat.png".
    // Other names pass through unchanged.
    return name.ends_with(".svg") ? name.substr(0, name.size() - 4) + ".png" : name;
}

// Raised whenever the renderer or the shrinking of its PNGs changes, so cached pictures are
// drawn again.
constexpr const char* kRenderVersion = "r4-whole-dots-pngquant-q55-95-s6";

std::string cacheKey(const Json& drawing) {
    // The render version string is part of the hash, so changing it gives every drawing a new key
    // and no old PNG matches.
    return gen::stableHash(std::string(kRenderVersion) + drawing.dump());
}

double since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The picture cache shared by every build folder of this user, so a fresh checkout on the
// same machine draws nothing that was drawn before. Empty when there is no home.
fs::path sharedCache() {
    // An explicit override wins, then the XDG cache folder, then ~/.cache. A variable that is set
    // but empty counts as unset.
    if (const char* own = std::getenv("QV_PACKGEN_CACHE"); own && *own)
        return own;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg) / "quorvik-packgen";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache/quorvik-packgen";
    return {};
}

// Puts a copy of `from` at `to` (a hard link where the file system allows), atomically.
bool place(const fs::path& from, const fs::path& to) {
    // Errors go into ec and are never thrown. The file is built under a ".part" name beside the
    // target and renamed over it, so the target path never holds a half-written file. When the
    // hard link fails, for instance across file systems, a copy is made instead.
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    const fs::path tmp = to.string() + ".part";
    fs::remove(tmp, ec);
    fs::create_hard_link(from, tmp, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    }
    if (!ec)
        fs::rename(tmp, to, ec);
    return !ec;
}

// Runs fn(i) for i in [0, n) on `threads` threads; rethrows the first failure.
template <class Fn> void parallelFor(std::size_t n, unsigned threads, Fn fn) {
    // Indices are handed out from a shared atomic counter, so fast threads take more of them. A
    // failure at one index does not stop the others. Only the first message is kept, and it is
    // rethrown as std::runtime_error after every thread has joined, so the original exception type
    // is lost.
    std::atomic<std::size_t> next{0};
    std::mutex errMutex;
    std::string error;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < n;) {
                try {
                    fn(i);
                } catch (const std::exception& e) {
                    std::lock_guard lock(errMutex);
                    if (error.empty())
                        error = e.what();
                }
            }
        });
    for (auto& t : pool)
        t.join();
    if (!error.empty())
        throw std::runtime_error(error);
}

struct RenderStats {
    // drawn counts pictures rendered in this run; shared counts pictures placed from the shared
    // cache instead.
    std::size_t drawn = 0, shared = 0;
    double drawSecs = 0, quantSecs = 0;
};

// Shrinks PNG files in place with pngquant, many files per process and one process per core.
// pngquant gives the same bytes for the same input on every run, however the files are batched.
void quantize(const std::vector<fs::path>& files, unsigned threads) {
    // Files are split into commands of up to 64 paths, e.g. 130 files give three commands with 64,
    // 64 and 2. --ext writes the shrunk copy beside the original, and --skip-if-larger writes none
    // when it would not be smaller.
    constexpr std::size_t kBatch = 64;
    std::vector<std::string> batches;
    for (std::size_t i = 0; i < files.size(); i += kBatch) {
        std::string cmd = "pngquant --force --skip-if-larger --strip --speed 6 --quality 55-95 "
                          "--ext .q.png --";
        for (std::size_t j = i; j < std::min(files.size(), i + kBatch); ++j)
            cmd += " '" + files[j].string() + "'";
        batches.push_back(cmd + " 2>/dev/null");
    }
    parallelFor(batches.size(), threads, [&](std::size_t i) {
        // Exit status 98/99 means "kept the original" for some files; any file without a
        // smaller copy simply stays as drawn.
        (void)std::system(batches[i].c_str());
    });
    // Only files that have a smaller copy are replaced; the others stay as drawn.
    for (const auto& f : files) {
        const fs::path q = f.parent_path() / (f.stem().string() + ".q.png");
        std::error_code ec;
        if (fs::exists(q, ec))
            fs::rename(q, f, ec);
    }
}

// Makes sure every picture is in the build's cache: taken from the shared cache when it was
// drawn before, otherwise drawn on every core and shrunk.
RenderStats renderMissing(const std::map<std::string, const Json*>& drawings,
                          const fs::path& cache) {
    // Drawings arrive keyed by name@cacheKey. queued removes repeats of one cache key, so
    // identical drawings under different names are rendered once.
    RenderStats stats;
    fs::create_directories(cache);
    const fs::path shared = sharedCache().empty() ? fs::path() : sharedCache() / "png";
    std::vector<std::pair<fs::path, const Json*>> todo;
    std::set<std::string> queued;
    for (const auto& [name, d] : drawings) {
        const std::string key = cacheKey(*d);
        const fs::path p = cache / (key + ".png");
        // A PNG already in the build cache needs no work.
        if (fs::exists(p) || !queued.insert(key).second)
            continue;
        if (!shared.empty() && fs::exists(shared / (key + ".png")) &&
            place(shared / (key + ".png"), p)) {
            ++stats.shared;
            continue;
        }
        todo.push_back({p, d});
    }
    if (todo.empty())
        return stats;
    std::cerr << "packgen: drawing " << todo.size() << " pictures\n";
    // hardware_concurrency may report 0, so at least two threads are used.
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    // Pictures are drawn and shrunk in a "new" subfolder and only then renamed to their key names
    // in the cache, so a cache name always refers to a finished picture.
    const fs::path work = cache / "new";
    fs::create_directories(work);
    std::vector<fs::path> drawn(todo.size());
    auto t0 = std::chrono::steady_clock::now();
    parallelFor(todo.size(), threads, [&](std::size_t i) {
        drawn[i] = work / todo[i].first.filename();
        std::ofstream(drawn[i], std::ios::binary) << renderPng(*todo[i].second);
    });
    stats.drawSecs = since(t0);
    t0 = std::chrono::steady_clock::now();
    quantize(drawn, threads);
    stats.quantSecs = since(t0);
    // The shared copy is placed before the rename, while drawn[i] still exists. A failure to place
    // it is ignored and only costs a redraw elsewhere.
    for (std::size_t i = 0; i < todo.size(); ++i) {
        if (!shared.empty())
            place(drawn[i], shared / todo[i].first.filename());
        fs::rename(drawn[i], todo[i].first);
    }
    stats.drawn = todo.size();
    return stats;
}

std::string sha256(const std::string& bytes) {
    // GLib returns lowercase hex in a buffer the caller must release with g_free.
    gchar* hex = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string s = hex;
    g_free(hex);
    return s;
}

// What finish hands back: the catalogue entry, the archive bytes and every problem text found by
// the checks.
struct Written {
    Json entry;
    std::string zip;
    std::vector<std::string> problems;
};

// Checks a generated pack, marks its items and lays out its files.
Written finish(GenPack& g, const fs::path& cache) {
    // Picture sizes come from each drawing's w and h, and the bytes are read from the build cache,
    // so renderMissing must already have filled it.
    Json images = Json::object();
    std::map<std::string, std::string> pictures;
    for (const auto& [name, d] : g.drawings) {
        images[name] = Json::array({d.at("w"), d.at("h")});
        pictures[name] = readFile(cache / (cacheKey(d) + ".png"));
    }
    // The emoji font's licence travels with the pictures drawn from it.
    pictures[kEmojiLicence] = emojiLicence();
    PackView view;
    view.slug = g.plan.slug;
    view.images = images;
    // Captures the local pictures map by reference, so view.picture is only usable while finish
    // runs.
    view.picture = [&](const std::string& name) -> std::optional<std::string> {
        auto it = pictures.find(name);
        if (it == pictures.end())
            return std::nullopt;
        return it->second;
    };
    Written w;
    bool draft = false;
    // Items are checked one at a time with an empty item list. Each gets a review status, and one
    // problem anywhere makes the whole pack a draft.
    view.items = Json::array();
    for (auto& item : g.items) {
        const auto problems = checkItem(view, item);
        item["review"] = Json{{"status", problems.empty() ? "approved" : "draft"}};
        if (!problems.empty())
            draft = true;
        for (const auto& p : problems)
            w.problems.push_back(p.text());
    }
    if (draft)
        g.pack["draft"] = true;
    view.items = g.items;
    view.pack = g.pack;
    // The pack-wide check sees the final items with their review marks. A problem already reported
    // with the same text is not listed twice.
    for (const auto& p : checkPack(view))
        if (std::find(w.problems.begin(), w.problems.end(), p.text()) == w.problems.end())
            w.problems.push_back(p.text());
    g.files["pack.json"] = g.pack.dump(1) + "\n";
    g.files["items.json"] = g.items.dump(1) + "\n";
    g.files["images.json"] = images.dump() + "\n";
    for (const auto& [name, bytes] : pictures)
        g.files[pngName(name)] = bytes;
    // Entries go to the zip in the map's sorted path order.
    std::vector<std::pair<std::string, std::string>> entries(g.files.begin(), g.files.end());
    w.zip = zipArchive(entries);
    const std::string sum = sha256(w.zip);
    // The version is "1." plus the first 12 hex digits of the archive hash, so it changes exactly
    // when the archive bytes change.
    w.entry = Json{{"slug", g.plan.slug},
                   {"title", g.plan.title},
                   {"version", "1." + sum.substr(0, 12)},
                   {"sha256", sum},
                   {"bytes", w.zip.size()},
                   {"format", 1},
                   {"file", g.plan.slug + ".zip"},
                   {"grade", g.plan.grade}};
    if (draft)
        w.entry["draft"] = true;
    return w;
}

void writeFolder(const fs::path& dir, const GenPack& g) {
    // After writing, every regular file under dir that the pack did not produce is deleted. Paths
    // are compared after lexical normalisation, and empty directories are left behind.
    std::set<std::string> keep;
    for (const auto& [name, bytes] : g.files) {
        writeIfChanged(dir / name, bytes);
        keep.insert((dir / name).lexically_normal().string());
    }
    if (!fs::exists(dir))
        return;
    // Stale paths are collected first and removed after the walk, so deleting does not disturb the
    // directory iteration.
    std::vector<fs::path> stale;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && !keep.count(e.path().lexically_normal().string()))
            stale.push_back(e.path());
    for (const auto& p : stale)
        fs::remove(p);
}

Json catalogue(const std::vector<Json>& entries) {
    return Json{{"packs", entries}};
}

// The sections of a plan that no generator makes yet.
std::vector<std::string> missingSections(const PackPlan& plan) {
    // Returns the keys with no generator, in plan order; an empty result means the pack can be
    // built.
    std::vector<std::string> missing;
    for (const auto& key : plan.sections)
        if (!gen::generatorFor(key))
            missing.push_back(key);
    return missing;
}

int run(std::vector<PackPlan> plans, const fs::path& data, const fs::path& server,
        const fs::path& cache, const std::set<std::string>& assetSlugs, bool partial) {
    const auto start = std::chrono::steady_clock::now();
    // A pack without all its sections is never written: a child would miss part of the test.
    std::vector<std::string> refused;
    // Refused plans are removed before generation whether or not partial is set, so they are never
    // written or catalogued. partial only changes the exit status.
    std::erase_if(plans, [&](const PackPlan& plan) {
        const auto missing = missingSections(plan);
        if (missing.empty())
            return false;
        std::string list;
        for (const auto& k : missing)
            list += (list.empty() ? "" : ", ") + k;
        std::cerr << "packgen: refused " << plan.slug << ": no generator for " << list << "\n";
        refused.push_back(plan.slug);
        return true;
    });
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    auto t0 = std::chrono::steady_clock::now();
    std::vector<GenPack> packs(plans.size());
    parallelFor(plans.size(), threads, [&](std::size_t i) { packs[i] = generate(plans[i]); });
    const double genSecs = since(t0);
    // Keys combine name and cache key, so two packs using one name for different drawings both get
    // rendered. The pointers stay valid because packs is not resized after this point.
    std::map<std::string, const Json*> all;
    for (const auto& g : packs)
        for (const auto& [name, d] : g.drawings)
            all.emplace(name + "@" + cacheKey(d), &d);
    const RenderStats render = renderMissing(all, cache / "png");
    t0 = std::chrono::steady_clock::now();
    std::vector<Written> written(packs.size());
    parallelFor(packs.size(), threads,
                [&](std::size_t i) { written[i] = finish(packs[i], cache / "png"); });
    const double finishSecs = since(t0);
    t0 = std::chrono::steady_clock::now();
    std::vector<Json> shipped, assets;
    int failures = 0;
    std::size_t largest = 0;
    std::string largestSlug;
    // Writing is sequential and in plan order, and the catalogues list the packs in that same
    // order.
    for (std::size_t i = 0; i < packs.size(); ++i) {
        const GenPack& g = packs[i];
        const Written& w = written[i];
        for (const auto& p : w.problems)
            std::cerr << "packgen check: " << p << "\n";
        failures += w.problems.size();
        if (w.zip.size() > largest) {
            largest = w.zip.size();
            largestSlug = g.plan.slug;
        }
        writeFolder(data / "packs" / g.plan.slug, g);
        shipped.push_back(w.entry);
        // Only packs named in assetSlugs are also written under assets/packs and listed in that
        // catalogue.
        if (assetSlugs.count(g.plan.slug)) {
            writeFolder(data / "assets/packs" / g.plan.slug, g);
            assets.push_back(w.entry);
        }
        if (!server.empty()) {
            writeIfChanged(server / "packs" / (g.plan.slug + ".zip"), w.zip);
            // Unpacked beside its archive, so a pack can be opened from the server directly.
            writeFolder(server / "packs" / g.plan.slug, g);
        }
    }
    // Catalogues are written even when checks failed, so problems show in the exit status rather
    // than in missing files.
    writeIfChanged(data / "packs/index.json", catalogue(shipped).dump(1) + "\n");
    writeIfChanged(data / "assets/packs/index.json", catalogue(assets).dump(1) + "\n");
    if (!server.empty())
        writeIfChanged(server / "packs/index.json", catalogue(shipped).dump(1) + "\n");
    const double writeSecs = since(t0);
    std::cerr << "packgen: " << packs.size() << " packs in " << since(start) << " s (generate "
              << genSecs << " s; pictures: " << render.drawn << " drawn in " << render.drawSecs
              << " s, shrunk in " << render.quantSecs << " s, " << render.shared
              << " from the shared cache; check and zip " << finishSecs << " s; write " << writeSecs
              << " s), largest archive " << largestSlug << " " << largest << " bytes, " << failures
              << " problems\n";
    if (!refused.empty())
        std::cerr << "packgen: " << refused.size() << " packs refused for missing sections"
                  << (partial ? " (left out of the catalogue)" : "") << "\n";
    // Parsed as (failures || (refused && !partial)) ? 1 : 0. Any check problem gives 1, even with
    // partial.
    return failures || (!refused.empty() && !partial) ? 1 : 0;
}

} // namespace

int buildAll(const std::string& dataDir, const std::string& serverDir, const std::string& cacheDir,
             bool partial) {
    // A single pack is also copied into the assets folder and catalogue.
    return run(allPlans(), dataDir, serverDir, cacheDir, {"cogat-l5-6"}, partial);
}

int buildOne(const PackPlan& plan, const std::string& outDir, const std::string& cacheDir) {
    // Writes to outDir as the data folder, with no server and no asset packs. A missing section
    // therefore makes the status 1.
    return run({plan}, outDir, "", cacheDir, {}, false);
}

} // namespace qv::packgen
