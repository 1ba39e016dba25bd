// One window of the app in a process of its own, for the tests of several processes on one
// household: opens the household folder given, chooses the child given, then follows the
// lines of its input. "record N" records N answers through the app state and answers
// "recorded <answers the state holds>"; "save ITEM" toggles a saved question; anything else,
// or the end of the input, ends the program.

#include "src/app_state.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

using namespace qv;
using qv::testing::runSync;
using qv::testing::TestHousehold;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s HOUSEHOLD-FOLDER CHILD-ID\n", argv[0]);
        return 2;
    }
    TestHousehold home(argv[1]);
    auto state = home.openLoaded();
    std::optional<ChildProfile> child;
    for (const auto& c : state->children())
        if (c.id == argv[2])
            child = c;
    if (!child) {
        std::fprintf(stderr, "no child %s\n", argv[2]);
        return 3;
    }
    runSync(state->choose(child));
    if (!state->pack()) {
        std::fprintf(stderr, "the child's pack did not open\n");
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        int count = 0;
        char item[128];
        if (std::sscanf(line, "record %d", &count) == 1) {
            for (int i = 0; i < count; ++i)
                runSync(state->record(i % 3 ? "a" : "b", i % 3 != 0,
                                      "i" + std::to_string(1 + i % 4), "s1",
                                      std::chrono::milliseconds(900 + i)));
            std::printf("recorded %zu\n", state->attempts().size());
        } else if (std::sscanf(line, "save %127s", item) == 1) {
            runSync(state->toggleSaved(item));
            std::printf("saved %zu\n", state->savedIds().size());
        } else {
            break;
        }
        std::fflush(stdout);
    }
    return 0;
}
