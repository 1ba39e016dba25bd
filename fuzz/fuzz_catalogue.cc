// Reads arbitrary bytes as a pack catalogue: the server's answer, its saved copy or a shipped
// catalogue may hold anything, and reading it must end in entries or an exception.

#include "src/content/pack_library.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    qv::PackCatalogue catalogue;
    try {
        catalogue = qv::parseCatalogue(text);
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& [slug, info] : catalogue) {
        if (slug != info.slug)
            __builtin_trap();
        (void)info.size();
        for (double fraction : {0.0, 0.37, 1.0})
            (void)qv::downloadProgressLabel(info.bytes, fraction);
    }
    return 0;
}
