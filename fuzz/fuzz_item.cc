// Reads arbitrary bytes as an item: a file from a pack may hold anything, and reading it must
// end in an item or an exception, never a crash. What reads must also survive everything that
// is later done with an item's texts and its paper-folding solution.

#include "content_model/audio/read_aloud.h"
#include "content_model/generators/paper_folding.h"
#include "content_model/item.h"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

void useItem(const qv::Item& item) {
    // Writing and reading again gives the same item.
    if (!(qv::Item::fromJson(item.toJson()) == item))
        __builtin_trap();
    // These never throw: a bad solution is simply none.
    if (auto solution = qv::solutionOf(item))
        if (!(qv::FoldSolution::fromJson(solution->toJson()) == *solution))
            __builtin_trap();
    for (const auto& [key, text] : qv::readAloudFor(item))
        qv::speakable(text);
    if (item.explanation.text)
        for (const auto& part : qv::splitAnswerSuffix(*item.explanation.text))
            qv::speakable(part);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::Json j = qv::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded())
        return 0;
    qv::Item item;
    try {
        item = qv::Item::fromJson(j);
    } catch (const std::exception&) {
        return 0;
    }
    useItem(item);
    return 0;
}
