/*
 * Builds a scratch household on disk for tests and opens the real pack library and store over it.
 * withPack writes a pack's three files under the shipped folder and rewrites the shipped index
 * from every slug added so far, while withChild and withAnswers each open a store of their own and
 * save into it. open makes a fresh state over the same paths, and AppStateFixture::SetUp adds its
 * pack before calling it.
 */
#include "tests/support/household.h"

#include "src/content/asset_bundle.h"
#include "src/content/content_pack.h"
#include "src/reminders/reminders.h"
#include "src/update/app_updates.h"
#include "tests/support/run_sync.h"

namespace qv::testing {

namespace {

// Fills items with every question and returns the pack, whose sections list only ids: idPrefix + 1
// up to the count, so the default section gives i1 to i4, each with answer a.
Json packJson(const std::string& slug, const std::string& grade,
              const std::vector<TestSection>& sections, Json& items) {
    Json sectionList = Json::array();
    for (const TestSection& s : sections) {
        Json ids = Json::array();
        for (int n = 1; n <= s.items; ++n) {
            Item item;
            item.id = s.idPrefix + std::to_string(n);
            item.level = grade;
            item.subtest = s.key;
            item.stem.text = "Question " + item.id;
            item.choices = {Choice{"a", "A", std::nullopt, std::nullopt},
                            Choice{"b", "B", std::nullopt, std::nullopt}};
            item.answer = "a";
            items.push_back(item.toJson());
            ids.push_back(item.id);
        }
        sectionList.push_back({{"key", s.key},
                               {"name", s.name},
                               {"battery", s.battery},
                               {"directions", "Pick the best answer."},
                               {"measures", "Reasoning"},
                               {"items", ids}});
    }
    return {{"slug", slug}, {"title", "Test pack"}, {"grade", grade}, {"sections", sectionList}};
}

} // namespace

ChildProfile testChild(std::string id, std::string grade, std::string test, std::string nickname) {
    ChildProfile p;
    // The nickname reads id before the next line moves it; with id "7" and none given it is "Kid
    // 7".
    p.nickname = nickname.empty() ? "Kid " + id : std::move(nickname);
    p.id = std::move(id);
    p.avatar = "fox";
    p.grade = std::move(grade);
    p.test = std::move(test);
    p.createdAt = parseIso("2025-01-02T03:04:05Z");
    return p;
}

// owned_ is declared before dir_, so it exists when dir_ takes its path; both indexes start empty.
TestHousehold::TestHousehold() : owned_(std::make_unique<TempDir>()), dir_(owned_->path()) {
    writeFile(dir_ + "/data/assets/packs/index.json", R"({"packs": []})");
    writeCatalogue();
}

// owned_ stays null and nothing is written, so this folder outlives the household.
TestHousehold::TestHousehold(std::string existingDir) : dir_(std::move(existingDir)) {}

void TestHousehold::writeCatalogue() const {
    Json packs = Json::array();
    for (const auto& slug : slugs_)
        packs.push_back({{"slug", slug}});
    writeFile(shippedDir() + "/index.json", Json{{"packs", packs}}.dump());
}

void writeTestPack(const std::string& folder, const std::string& test, const std::string& grade,
                   const std::vector<TestSection>& sections) {
    const std::string slug = PackLibrary::slugFor(test, grade);
    Json items = Json::array();
    Json pack = packJson(slug, grade, sections, items);
    writeFile(folder + "/" + slug + "/pack.json", pack.dump());
    writeFile(folder + "/" + slug + "/items.json", items.dump());
    writeFile(folder + "/" + slug + "/images.json", "{}");
}

TestHousehold& TestHousehold::withPack(const std::string& test, const std::string& grade,
                                       std::vector<TestSection> sections) {
    writeTestPack(shippedDir(), test, grade, sections);
    // The slug is recorded after the files exist, then the index is rewritten to include it.
    slugs_.push_back(PackLibrary::slugFor(test, grade));
    writeCatalogue();
    return *this;
}

TestHousehold& TestHousehold::withChild(ChildProfile child) {
    // Kept so withAnswers can find this child's test and grade.
    children_.push_back(child);
    auto store = runSync(LocalStore::open(copyPath(), prefsPath()));
    runSync(store->saveChild(child));
    return *this;
}

TestHousehold& TestHousehold::withAnswers(const std::string& childId, int count, bool correct) {
    auto store = runSync(LocalStore::open(copyPath(), prefsPath()));
    // An id that no withChild added files its answers under the pack "none"; with repeated ids the
    // last match wins.
    std::string slug = "none";
    for (const auto& c : children_)
        if (c.id == childId)
            slug = PackLibrary::slugFor(c.test, c.grade);
    std::vector<Attempt> batch;
    for (int n = 0; n < count; ++n) {
        Attempt a;
        a.id = newId();
        a.childId = childId;
        a.pack = slug;
        // Item ids cycle i1 to i4: n 0 gives i1, n 5 gives i2.
        a.itemId = "i" + std::to_string(1 + n % 4);
        a.section = "s1";
        a.chosen = correct ? "a" : "b";
        a.correct = correct;
        a.ms = 4000;
        // The n-th answer is count - n minutes old, so count 3 gives 3, 2 and 1 minutes back,
        // oldest first.
        a.answeredAt = std::chrono::floor<std::chrono::microseconds>(
            std::chrono::system_clock::now() - std::chrono::minutes(count - n));
        batch.push_back(std::move(a));
    }
    runSync(store->addAttempts(std::move(batch)));
    return *this;
}

std::unique_ptr<AppState> TestHousehold::open() const {
    auto bundle = std::make_shared<AssetBundle>(dir_ + "/data");
    auto library = runSync(PackLibrary::open(bundle, shippedDir(), downloadsDir()));
    auto store = runSync(LocalStore::open(copyPath(), prefsPath()));
    return std::make_unique<AppState>(std::move(library), std::move(store),
                                      std::make_unique<NoReminders>(),
                                      std::make_unique<AppUpdates>(std::make_unique<NoUpdater>()));
}

std::unique_ptr<AppState> TestHousehold::openLoaded() const {
    auto state = open();
    runSync(state->loadHousehold());
    return state;
}

void AppStateFixture::SetUp() {
    home.withPack("cogat", "2");
    state = home.open();
    // Counts every notification and keeps its kind, in order.
    state->signalChanged().connect([this](Changes what) {
        ++changes;
        seen.push_back(what);
    });
}

void AppStateFixture::TearDown() {
    // Drops the state before home and its folder go.
    state.reset();
}

void AppStateFixture::loadWith(const Json& map) {
    // Saved first so the load that follows reads them.
    runSync(state->store().saveSettings(map));
    runSync(state->loadHousehold());
}

Json AppStateFixture::storedSettings() {
    return runSync(state->store().settings());
}

} // namespace qv::testing
