// Opening a 500-item pack from a folder, verifying plus installing a 20 MB pack archive next to
// what sha256sum and unzip take on the same file, and reading a very long catalogue.

#include "engine/async/scope.h"
#include "src/content/content_pack.h"
#include "src/content/pack_library.h"

#include <benchmark/benchmark.h>
#include <glib.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Spawns a coroutine that awaits the task and stores either its value or its exception, then turns
// the default GLib main context until one of the two is set, so the caller blocks until the task
// ends. The wrapper gets pointers to the locals `out` and `error`; they stay alive because this
// function does not return before the loop ends. A task that never finishes keeps the loop running
// forever.
template <class T> T runOnLoop(qv::Task<T> task) {
    std::optional<T> out;
    std::exception_ptr error;
    qv::TaskScope scope;
    scope.spawn([](qv::Task<T> t, std::optional<T>* o, std::exception_ptr* e) -> qv::Task<void> {
        try {
            o->emplace(co_await t);
        } catch (...) {
            *e = std::current_exception();
        }
    }(std::move(task), &out, &error));
    while (!out && !error)
        g_main_context_iteration(nullptr, TRUE);
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}

// mkdtemp replaces the trailing XXXXXX in place, which is why the writable buffer of `pattern` is
// passed. It throws when the folder cannot be made.
std::string tempFolder() {
    std::string pattern = (fs::temp_directory_path() / "qv-pack-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Creates the parent folders first, so names such as "obj/thing-3.png" can be written. Any
// existing file is overwritten.
void write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A pack as the generator makes them: four sections, items with stems, pictures and
// explanations.
std::map<std::string, std::string> packOf(int items) {
    // Items go to the four sections in turn by i % 4; item 6, for example, lands in keys[2],
    // "number_series".
    qv::Json list = qv::Json::array(), sections = qv::Json::array(), images = qv::Json::object();
    const char* keys[] = {"picture_analogies", "picture_classification", "number_series",
                          "paper_folding"};
    for (int s = 0; s < 4; ++s)
        sections.push_back({{"key", keys[s]},
                            {"name", keys[s]},
                            {"battery", "nonverbal"},
                            {"directions", "Look at the pictures in the top row and choose."},
                            {"measures", "How well your child sees relations between pictures."},
                            {"items", qv::Json::array()}});
    for (int i = 0; i < items; ++i) {
        std::string id = "item-" + std::to_string(i);
        qv::Json choices = qv::Json::array();
        for (int c = 0; c < 5; ++c) {
            // Choice pictures repeat over 400 names: item 80, choice 0 gives (400 + 0) % 400 = 0,
            // so images.json ends up with 400 entries, not 2,500.
            std::string image = "obj/thing-" + std::to_string((i * 5 + c) % 400) + ".svg";
            choices.push_back({{"id", std::string(1, char('a' + c))}, {"image", image}});
            images[image] = {120, 96.5};
        }
        list.push_back(
            {{"schemaVersion", 1},
             {"id", id},
             {"tests", {"cogat"}},
             {"level", "7"},
             {"battery", "nonverbal"},
             {"subtest", keys[i % 4]},
             {"difficulty", 1 + i % 5},
             {"skills", {"relations", "visual"}},
             {"stem", {{"text", "Which picture goes with the third one the same way?"}}},
             {"choices", choices},
             {"answer", "c"},
             {"explanation", {{"text", "A bird lives in a nest the way a bee lives in a hive."}}},
             {"assets", {"obj/thing-1.svg", "obj/thing-2.svg"}},
             {"generator", {{"id", "analogies"}, {"version", 3}, {"seed", i}}},
             {"review", {{"status", "approved"}}},
             {"ai", {{"text", false}, {"images", false}, {"audio", false}}}});
        sections[i % 4]["items"].push_back(id);
    }
    qv::Json pack = {{"slug", "cogat-l7"},   {"title", "CogAT Level 7"},
                     {"grade", "1"},         {"minutesPerSection", 10},
                     {"sections", sections}, {"photos", {"thing-1"}}};
    qv::Json clips = qv::Json::object();
    // One audio clip per item, keyed by its sentence.
    for (int i = 0; i < items; ++i)
        clips["Sentence number " + std::to_string(i) + "."] = "audio/" + std::to_string(i) + ".ogg";
    // Maps each file name in the pack to its contents; callers either write these files to a
    // folder or zip them.
    return {{"pack.json", pack.dump()},
            {"items.json", list.dump()},
            {"images.json", images.dump()},
            {"audio.json", qv::Json{{"clips", clips}}.dump()}};
}

// The pack is written once, outside the timed loop; every iteration loads the same folder afresh,
// and the folder is removed after the last one.
void BM_LoadPack500Items(benchmark::State& state) {
    std::string folder = tempFolder();
    for (const auto& [name, bytes] : packOf(500))
        write(folder + "/" + name, bytes);
    auto source = std::make_shared<qv::FilePackSource>(folder);
    for (auto _ : state) {
        auto pack = runOnLoop(qv::ContentPack::load(source));
        benchmark::DoNotOptimize(pack);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadPack500Items)->Unit(benchmark::kMillisecond);

// About 20 MB: the pack's JSON and some 600 pictures whose bytes do not compress, as PNGs.
struct Archive {
    std::string folder;
    std::string path;
    std::string bytes;
};

const Archive& archive20MB() {
    // Built once, on first use, and shared by the two benchmarks below, so both of them work on
    // the same file.
    static Archive a = [] {
        Archive out;
        out.folder = tempFolder();
        out.path = out.folder + "/cogat-l7.zip";
        auto files = packOf(500);
        // A fixed seed makes the archive the same from run to run.
        std::mt19937 random(7);
        std::size_t total = 0;
        for (int i = 0; total < 20'000'000; ++i) {
            // Sizes run from 8,000 to 63,999 bytes, about 36,000 on average, so some 550 such
            // files reach the 20,000,000-byte total.
            std::string png(8'000 + random() % 56'000, '\0');
            for (char& c : png)
                c = char(random());
            total += png.size();
            files["obj/thing-" + std::to_string(i) + ".png"] = std::move(png);
        }
        int error = 0;
        zip_t* zip = zip_open(out.path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // libzip reads these buffers only when zip_close writes the archive, so `files` must
        // outlive that call.
        for (const auto& [name, bytes] : files)
            zip_file_add(zip, name.c_str(), zip_source_buffer(zip, bytes.data(), bytes.size(), 0),
                         0);
        zip_close(zip);
        // The finished archive is read back into memory, so the timed loop measures hashing and
        // installing rather than reading the file.
        std::ifstream in(out.path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        out.bytes = s.str();
        return out;
    }();
    return a;
}

void BM_VerifyAndInstall20MB(benchmark::State& state) {
    const Archive& a = archive20MB();
    std::string downloads = tempFolder();
    for (auto _ : state) {
        std::string sha = qv::sha256Hex(a.bytes);
        benchmark::DoNotOptimize(sha);
        // Each iteration installs the same slug and version into the same downloads folder.
        qv::installPackArchive(downloads, "cogat-l7", "1", a.bytes);
    }
    state.counters["MB"] = double(a.bytes.size()) / 1e6;
    fs::remove_all(downloads);
}
BENCHMARK(BM_VerifyAndInstall20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work by the two standard tools, each into a fresh folder as the install does.
void BM_Sha256sumAndUnzip20MB(benchmark::State& state) {
    const Archive& a = archive20MB();
    // The target is removed before each iteration with the timer paused, so unzip always writes
    // into an empty folder.
    std::string target = a.folder + "/unzipped";
    // The && runs unzip only when sha256sum succeeds; the hash itself goes to /dev/null.
    std::string command =
        "sha256sum " + a.path + " >/dev/null && unzip -q -o " + a.path + " -d " + target;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sha256sum or unzip failed");
    }
}
BENCHMARK(BM_Sha256sumAndUnzip20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A catalogue of 100,000 entries, as a hostile or broken server might send.
void BM_ParseCatalogue100k(benchmark::State& state) {
    // The catalogue is built and serialised once; with Iterations(1), only a single parse is
    // timed.
    qv::Json packs = qv::Json::array();
    for (int i = 0; i < 100'000; ++i)
        packs.push_back({{"slug", "pack-" + std::to_string(i)},
                         {"version", "1"},
                         {"sha256", std::string(64, 'a')},
                         {"bytes", 1'000'000 + i}});
    std::string text = qv::Json{{"packs", packs}}.dump();
    for (auto _ : state) {
        auto catalogue = qv::parseCatalogue(text);
        benchmark::DoNotOptimize(catalogue);
    }
    // Decimal megabytes of the JSON text.
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ParseCatalogue100k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
