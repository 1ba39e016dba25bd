// Services: reminder times as text, the update feed against a local HTTP server (answers,
// malformed feeds, errors, a feed slower than the limit), the update state and the channel.

#include "engine/async/timers.h"
#include "qv/build_config.h"
#include "src/distribution.h"
#include "src/reminders/reminders.h"
#include "src/update/app_updates.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <map>

using namespace qv;
using qv::testing::runSync;

namespace {

// A feed server on an ephemeral port of 127.0.0.1 that answers the feed path as told.
class FeedServer {
public:
    // Sets how the next feed request is answered. A delayMs of 0 answers at once; any other value
    // holds the reply back for that many milliseconds.
    struct Reply {
        int status = 200;
        std::string body;
        unsigned delayMs = 0;
    };

    FeedServer() : server_(soup_server_new(nullptr, nullptr)) {
        soup_server_add_handler(server_, nullptr, &FeedServer::handle, this, nullptr);
        GError* error = nullptr;
        if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error))
            throw std::runtime_error(error->message);
        GSList* uris = soup_server_get_uris(server_);
        port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    // Pending timers are removed first so that none fires after the server is gone. GLib runs each
    // removed source's destroy function, which releases the held message and frees its Pending.
    ~FeedServer() {
        for (guint id : timers_)
            g_source_remove(id);
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string feed() const { return base() + "/downloads/desktop.json"; }
    // This is read when each request arrives, so a test can change it between requests.
    Reply reply;
    // Counts every request, including those answered 404.
    int requests = 0;

private:
    // Holds a reference to the paused message and a copy of the reply, so changing reply later
    // does not alter an answer that is already waiting.
    struct Pending {
        FeedServer* self;
        SoupServerMessage* msg;
        Reply reply;
    };
    // SOUP_MEMORY_COPY copies the body, so the Reply may be destroyed afterwards.
    static void respond(SoupServerMessage* msg, const Reply& r) {
        soup_server_message_set_status(msg, guint(r.status), nullptr);
        soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, r.body.data(),
                                         r.body.size());
    }
    static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                       gpointer data) {
        auto* self = static_cast<FeedServer*>(data);
        ++self->requests;
        if (std::string(path) != "/downloads/desktop.json") {
            soup_server_message_set_status(msg, 404, nullptr);
            return;
        }
        if (self->reply.delayMs == 0) {
            respond(msg, self->reply);
            return;
        }
        // Pausing keeps the connection open without an answer until the timeout callback fills in
        // the reply and unpauses the message.
        soup_server_message_pause(msg);
        auto* pending =
            new Pending{self, static_cast<SoupServerMessage*>(g_object_ref(msg)), self->reply};
        self->timers_.push_back(g_timeout_add_full(
            G_PRIORITY_DEFAULT, self->reply.delayMs,
            [](gpointer d) -> gboolean {
                auto* p = static_cast<Pending*>(d);
                respond(p->msg, p->reply);
                soup_server_message_unpause(p->msg);
                // The callback cannot know the id that g_timeout_add_full will return, so it takes
                // the id from the source that is running. Removing it keeps the destructor from
                // removing a source that has already finished.
                std::erase(p->self->timers_, g_source_get_id(g_main_current_source()));
                return G_SOURCE_REMOVE;
            },
            pending,
            [](gpointer d) {
                auto* p = static_cast<Pending*>(d);
                g_object_unref(p->msg);
                delete p;
            }));
    }

    SoupServer* server_;
    int port_ = 0;
    std::vector<guint> timers_;
};

// A task that is already complete, returned by the test's open callback.
Task<void> nothing() {
    co_return;
}

// available counts its calls and answers after 5 ms; download always fails after 20 ms. These
// delays leave time to observe AppUpdates while a call is still running.
class FakeUpdater : public Updater {
public:
    bool answer = false;
    int asked = 0;
    Task<bool> available() override {
        ++asked;
        co_await delay(5);
        co_return answer;
    }
    Task<bool> download() override {
        co_await delay(20);
        co_return false;
    }
    void install() override {}
};

} // namespace

// Hours may have one or two digits, but minutes must have two, so "7:5" is refused. The hour runs
// from 0 to 23 and the minute from 0 to 59. Spaces, signs, other separators and absent text all
// give nullopt. formatReminder pads both fields to two digits, and the loop checks every hour with
// minutes 0, 7, …, 56.
TEST(Reminder, TextFormsRoundTrip) {
    const std::pair<std::optional<std::string>, std::optional<ReminderTime>> cases[] = {
        {"7:05", ReminderTime{7, 5}},
        {"07:05", ReminderTime{7, 5}},
        {"23:59", ReminderTime{23, 59}},
        {"00:00", ReminderTime{0, 0}},
        {"7:5", std::nullopt},
        {"24:00", std::nullopt},
        {"12:60", std::nullopt},
        {"123:00", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        {" 7:05", std::nullopt},
        {"7:05\n", std::nullopt},
        {"+7:05", std::nullopt},
        {"07-05", std::nullopt},
    };
    for (const auto& [text, time] : cases)
        EXPECT_EQ(parseReminder(text), time) << text.value_or("(none)");
    EXPECT_EQ(formatReminder({9, 0}), "09:00");
    EXPECT_EQ(formatReminder({16, 30}), "16:30");
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; m += 7)
            ASSERT_EQ(parseReminder(formatReminder({h, m})), (ReminderTime{h, m}));
    // NoReminders reports no support, and scheduling with it yields false.
    NoReminders none;
    EXPECT_FALSE(none.supported());
    EXPECT_FALSE(runSync(none.schedule({8, 0})));
}

TEST(Distribution, ThisBuildIsTheWebsiteChannel) {
    EXPECT_EQ(Distribution::current(), Distribution::website);
    EXPECT_EQ(Distribution::current().updateSource(), build::webDomain);
    EXPECT_EQ(Distribution(Distribution::appStore).updateSource(), "the App Store");
}

// The environment variable overrides the base address. Its trailing slash is not doubled in the
// result. Unsetting it falls back to build::siteBase and keeps it from leaking into later tests.
TEST(WebsiteUpdater, ReadsTheFeedAddressAndBuildNumber) {
    g_setenv("QUORVIK_SITE_BASE", "http://127.0.0.1:8123/", TRUE);
    EXPECT_EQ(WebsiteUpdater::feedAddress(), "http://127.0.0.1:8123/downloads/desktop.json");
    g_unsetenv("QUORVIK_SITE_BASE");
    EXPECT_EQ(WebsiteUpdater::feedAddress(),
              std::string(build::siteBase) + "/downloads/desktop.json");
    // Surrounding whitespace and a leading + are accepted. A fraction, trailing letters, empty
    // text or a number too large for int64 all give 0.
    const std::pair<const char*, std::int64_t> numbers[] = {
        {"42", 42}, {" 42\n", 42}, {"1.2", 0}, {"", 0},
        {"abc", 0}, {"12a", 0},    {"+7", 7},  {"99999999999999999999999", 0},
    };
    for (const auto& [text, n] : numbers)
        EXPECT_EQ(WebsiteUpdater::parseBuildNumber(text), n) << text;
}

// Every case uses current build 7 on linux. An update needs a feed build above 7: 8 counts, 7.9 is
// cut to 7 and does not, and 8.5 is cut to 8 and does. A wrong type, an unparseable URL, a non-200
// status, bad JSON or invalid UTF-8 each give no update and no url.
TEST(WebsiteUpdater, AnswersFromTheFeed) {
    FeedServer server;
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool update;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"same build", 200, R"({"linux":{"build":7,"url":"https://q.example/dl"}})", false,
         std::nullopt},
        {"newer build", 200,
         R"({"linux":{"build":8,"url":"https://q.example/dl"},"windows":{"build":1}})", true,
         "https://q.example/dl"},
        {"fraction cut", 200, R"({"linux":{"build":7.9,"url":"https://q.example/dl"}})", false,
         std::nullopt},
        {"no url is an empty address", 200, R"({"linux":{"build":8.5}})", true, ""},
        {"relative url", 200, R"({"linux":{"build":9,"url":"/downloads/quorvik.deb"}})", true,
         "/downloads/quorvik.deb"},
        {"url that does not parse", 200, R"({"linux":{"build":9,"url":"http://[::1"}})", false,
         std::nullopt},
        {"no linux key", 200, R"({"windows":{"build":99,"url":"x"}})", false, std::nullopt},
        {"linux is a list", 200, R"({"linux":[{"build":99}]})", false, std::nullopt},
        {"build is text", 200, R"({"linux":{"build":"99"}})", false, std::nullopt},
        {"url is a number", 200, R"({"linux":{"build":99,"url":5}})", false, std::nullopt},
        {"not found", 404, R"({"linux":{"build":99,"url":"x"}})", false, std::nullopt},
        {"malformed", 200, R"({"linux":)", false, std::nullopt},
        {"not an object", 200, R"([1,2])", false, std::nullopt},
        {"not UTF-8", 200, "{\"linux\":{\"build\":99,\"url\":\"\xff\"}}", false, std::nullopt},
    };
    for (const auto& c : cases) {
        server.reply = {c.status, c.body, 0};
        WebsiteUpdater updater(nullptr, "linux", 7, server.feed());
        EXPECT_EQ(runSync(updater.available()), c.update) << c.name;
        EXPECT_EQ(updater.url(), c.url) << c.name;
    }
}

// "1.0-beta" parses to 0, so a feed build of 1 counts as newer.
TEST(WebsiteUpdater, ABuildNumberThatIsNoNumberCountsAsZero) {
    FeedServer server;
    server.reply = {200, R"({"linux":{"build":1,"url":"https://q.example/dl"}})", 0};
    WebsiteUpdater updater(nullptr, "linux", WebsiteUpdater::parseBuildNumber("1.0-beta"),
                           server.feed());
    EXPECT_TRUE(runSync(updater.available()));
}

// The port comes from a server that has already been destroyed, so the connection is refused. The
// slow feed answers after 11 s, yet the result must arrive before 10.9 s, so the updater stops
// waiting on its own. Exactly one request shows there is no retry.
TEST(WebsiteUpdater, UnreachableOrSlowFeedsMeanNoUpdate) {
    int closedPort;
    {
        FeedServer gone;
        closedPort = std::stoi(gone.base().substr(gone.base().rfind(':') + 1));
    }
    WebsiteUpdater refused(nullptr, "linux", 1,
                           "http://127.0.0.1:" + std::to_string(closedPort) +
                               "/downloads/desktop.json");
    EXPECT_FALSE(runSync(refused.available()));

    FeedServer server;
    server.reply = {200, R"({"linux":{"build":99,"url":"https://q.example/dl"}})", 11000};
    WebsiteUpdater updater(nullptr, "linux", 1, server.feed()); // the real 10 s limit
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(runSync(updater.available(), 30000));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(10900)) << "the answer waited for the slow feed";
    EXPECT_EQ(server.requests, 1);
}

// Before any check, download yields false and opens nothing. After the check finds build 99 above
// 1, the address is passed to the open callback, and the state stays available afterwards.
TEST(WebsiteUpdater, DownloadOpensTheAddressAndKeepsTheUpdateOnOffer) {
    FeedServer server;
    server.reply = {200, R"({"linux":{"build":99,"url":"https://q.example/dl"}})", 0};
    std::vector<std::string> opened;
    auto open = [&opened](std::string url) {
        opened.push_back(url);
        return nothing();
    };
    AppUpdates updates(std::make_unique<WebsiteUpdater>(open, "linux", 1, server.feed()));
    EXPECT_FALSE(runSync(updates.updater().download())) << "nothing known yet";
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(runSync(updates.check()));
    runSync(updates.download());
    EXPECT_EQ(opened, std::vector<std::string>{"https://q.example/dl"});
    EXPECT_EQ(updates.state(), UpdateState::available);
}

// The first check yields none and the second yields available. Spawning download sets downloading
// before the loop runs. A check during the download answers true without calling available. Once
// the fake download fails, the state returns to available. dismiss notifies while the state is
// still available, which gives the fifth entry.
TEST(AppUpdates, MovesThroughItsStatesAndNotifies) {
    auto fake = std::make_unique<FakeUpdater>();
    FakeUpdater* updater = fake.get();
    AppUpdates updates(std::move(fake));
    std::vector<UpdateState> seen;
    // Connected before the first check so that every notification is recorded.
    updates.signalChanged().connect([&] { seen.push_back(updates.state()); });
    EXPECT_EQ(updates.state(), UpdateState::unknown);

    EXPECT_FALSE(runSync(updates.check()));
    EXPECT_EQ(updates.state(), UpdateState::none);
    updater->answer = true;
    EXPECT_TRUE(runSync(updates.check()));
    EXPECT_EQ(updates.state(), UpdateState::available);

    // While downloading, a check answers yes without asking.
    TaskScope scope;
    scope.spawn(updates.download());
    EXPECT_EQ(updates.state(), UpdateState::downloading);
    updater->answer = false;
    int asked = updater->asked;
    EXPECT_TRUE(runSync(updates.check()));
    EXPECT_EQ(updater->asked, asked);
    // pumpUntil runs the loop until the spawned download has finished.
    ASSERT_TRUE(
        qv::testing::pumpUntil([&] { return updates.state() != UpdateState::downloading; }));
    EXPECT_EQ(updates.state(), UpdateState::available);

    EXPECT_FALSE(updates.dismissed());
    updates.dismiss();
    EXPECT_TRUE(updates.dismissed());
    EXPECT_EQ(seen, (std::vector<UpdateState>{UpdateState::none, UpdateState::available,
                                              UpdateState::downloading, UpdateState::available,
                                              UpdateState::available}));
}

// "Not now" lasts until the version tile's check finds an update; the banner sees the flag
// cleared at its next rebuild, without a notification of its own.
TEST(AppUpdates, ADismissedOfferIsClearedQuietlyForTheNextRebuild) {
    auto fake = std::make_unique<FakeUpdater>();
    fake->answer = true;
    AppUpdates updates(std::move(fake));
    int notified = 0;
    updates.signalChanged().connect([&] { ++notified; });
    EXPECT_TRUE(runSync(updates.check()));
    updates.dismiss();
    EXPECT_TRUE(updates.dismissed());
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(runSync(updates.check()));
    EXPECT_TRUE(updates.dismissed()) << "a check by itself keeps the banner dismissed";
    updates.clearDismissed();
    EXPECT_FALSE(updates.dismissed());
    EXPECT_EQ(notified, 3);
    updates.dismiss();
    EXPECT_TRUE(updates.dismissed());
}
