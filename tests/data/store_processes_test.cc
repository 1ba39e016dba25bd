// Several windows on one household, each a process of its own (the store_window program):
// the answers and saved questions of every window are kept, and every stored value, in the
// preferences store and in the safe copy, stays readable.

#include "src/app_state.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace qv;
using qv::testing::readFile;
using qv::testing::runSync;
using qv::testing::testChild;
using qv::testing::TestHousehold;

namespace {

// A running window, driven line by line through its input and output.
class Window {
public:
    Window(const std::string& dir, const std::string& childId) {
        GError* error = nullptr;
        _process = g_subprocess_new(
            GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
            &error, QV_STORE_WINDOW, dir.c_str(), childId.c_str(), nullptr);
        if (!_process)
            throw std::runtime_error(error->message);
        _lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(_process));
        if (readLine() != "ready")
            throw std::runtime_error("the window did not start");
    }
    ~Window() {
        g_output_stream_close(g_subprocess_get_stdin_pipe(_process), nullptr, nullptr);
        g_subprocess_wait(_process, nullptr, nullptr);
        g_object_unref(_lines);
        g_object_unref(_process);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Sends one command and gives the window's answer once it has done it.
    std::string ask(const std::string& command) {
        std::string line = command + "\n";
        g_output_stream_write_all(g_subprocess_get_stdin_pipe(_process), line.data(), line.size(),
                                  nullptr, nullptr, nullptr);
        return readLine();
    }

private:
    std::string readLine() {
        gchar* text = g_data_input_stream_read_line(_lines, nullptr, nullptr, nullptr);
        std::string out = text ? text : "<ended>";
        g_free(text);
        return out;
    }

    GSubprocess* _process = nullptr;
    GDataInputStream* _lines = nullptr;
};

} // namespace

TEST(StoreProcesses, TwoWindowsTakingTurnsKeepEveryAnswerAndSavedQuestion) {
    TestHousehold home;
    home.withPack().withChild(testChild("c1"));
    {
        Window first(home.dir(), "c1");
        Window second(home.dir(), "c1");
        // Each window holds the list it read at its start and appends to it: the store must
        // start from what the file holds, not from what this window wrote last.
        EXPECT_EQ(first.ask("record 380"), "recorded 380");
        EXPECT_EQ(second.ask("record 1"), "recorded 1");
        EXPECT_EQ(first.ask("record 300"), "recorded 680");
        EXPECT_EQ(second.ask("record 7"), "recorded 8");
        EXPECT_EQ(first.ask("record 2"), "recorded 682");
        // Saving in one window, saving another and taking the first back in the other.
        EXPECT_EQ(first.ask("save i1"), "saved 1");
        EXPECT_EQ(second.ask("save i2"), "saved 1");
        EXPECT_EQ(first.ask("save i3"), "saved 2");
        EXPECT_EQ(second.ask("save i2"), "saved 0");
    }

    // A third start reads everything.
    auto state = home.openLoaded();
    ASSERT_EQ(state->children().size(), 1u);
    runSync(state->choose(state->children()[0]));
    const auto& answers = state->attempts();
    EXPECT_EQ(answers.size(), 690u);
    std::set<std::string> ids;
    for (const auto& a : answers)
        ids.insert(a.id);
    EXPECT_EQ(ids.size(), answers.size()) << "no answer is stored twice";
    EXPECT_EQ(state->savedIds().ids(), (std::vector<std::string>{"i1", "i3"}));

    for (const auto& [key, value] : state->store().preferences()->entries())
        EXPECT_NO_THROW(Json::parse(*value)) << key;
    Json copy = Json::parse(readFile(home.copyPath()));
    for (const auto& [key, value] : state->store().preferences()->entries()) {
        ASSERT_TRUE(copy.contains(key)) << key;
        EXPECT_EQ(copy[key].get<std::string>(), *value) << "the copy holds what the store holds";
    }
}
