// Loads a pack whose files come from arbitrary bytes: the input is split at NUL bytes into
// pack.json, items.json, images.json and audio.json (missing parts are missing files). Loading
// must end in a pack or an exception, and an opened pack must answer every question.

#include "engine/async/scope.h"
#include "src/content/content_pack.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string& folder() {
    static const std::string path = [] {
        std::string pattern = std::string(g_get_tmp_dir()) + "/qv-fuzz-pack-XXXXXX";
        if (!g_mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return path;
}

void use(const qv::ContentPack& pack) {
    for (const auto& section : pack.sections)
        for (const auto& item : pack.itemsOf(section))
            for (const auto& name : item.assets) {
                (void)pack.sizeOf(name);
                (void)pack.describe(name);
                (void)pack.photoPath(name);
            }
    std::vector<std::string> names;
    for (const auto& [name, size] : pack.sizes)
        names.push_back(name);
    (void)pack.allPhotos(names);
    for (const auto& item : pack.items)
        if (!pack.items.find(item.id))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* files[] = {"pack.json", "items.json", "images.json", "audio.json"};
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (const char* name : files) {
        std::string path = folder() + "/" + name;
        if (start > input.size()) {
            g_remove(path.c_str());
            continue;
        }
        std::size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        std::string part = input.substr(start, end - start);
        // Plain writes: g_file_set_contents syncs to disk, which would dominate every run.
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(part.data(), 1, part.size(), f);
            std::fclose(f);
        }
        start = end + 1;
    }

    bool finished = false;
    std::shared_ptr<const qv::ContentPack> pack;
    {
        qv::TaskScope scope;
        scope.spawn([](std::shared_ptr<const qv::ContentPack>* out, bool* done) -> qv::Task<void> {
            auto source = std::make_shared<qv::FilePackSource>(folder());
            try {
                *out = co_await qv::ContentPack::load(source);
            } catch (const std::exception&) {
            }
            *done = true;
        }(&pack, &finished));
        while (!finished)
            g_main_context_iteration(nullptr, TRUE);
    }
    if (pack)
        use(*pack);
    return 0;
}
