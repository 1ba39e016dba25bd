#pragma once
// A test household: a scratch folder laid out like a device (assets, a shipped folder with a
// small pack, downloads, the support folder), children and their answers, and the AppState
// over it, built from the real store and pack library.

#include "src/app_state.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::testing {

// A pack's section for the builder: its key, battery and how many questions it has.
struct TestSection {
    std::string key = "s1";
    std::string name = "Section one";
    std::string battery = "verbal";
    int items = 4;
    std::string idPrefix = "i"; // item ids are idPrefix + 1, 2, ...
};

// Writes the files of a test pack for the test and grade into folder/{slug} (see withPack).
void writeTestPack(const std::string& folder, const std::string& test, const std::string& grade,
                   const std::vector<TestSection>& sections = {TestSection{}});

// A child profile with fixed, readable defaults.
ChildProfile testChild(std::string id, std::string grade = "2", std::string test = "cogat",
                       std::string nickname = {});

class TestHousehold {
public:
    TestHousehold();
    // Over an existing folder (a second process, a restart).
    explicit TestHousehold(std::string existingDir);
    TestHousehold(const TestHousehold&) = delete;
    TestHousehold& operator=(const TestHousehold&) = delete;

    // A shipped pack for the test and grade, titled "Test pack"; every item has the choices
    // "a" (right) and "b".
    TestHousehold& withPack(const std::string& test = "cogat", const std::string& grade = "2",
                            std::vector<TestSection> sections = {TestSection{}});
    // Stored before the state opens: children, and answers of a child in the child's pack.
    TestHousehold& withChild(ChildProfile child);
    TestHousehold& withAnswers(const std::string& childId, int count, bool correct = true);

    // Opens the library and the store over the folders and makes the state (not yet loaded).
    std::unique_ptr<AppState> open() const;
    // open, then loads the household.
    std::unique_ptr<AppState> openLoaded() const;

    const std::string& dir() const { return dir_; }
    std::string prefsPath() const { return dir_ + "/support/preferences.sqlite3"; }
    std::string copyPath() const { return dir_ + "/support/household-safe-copy.json"; }
    std::string shippedDir() const { return dir_ + "/shipped"; }
    std::string downloadsDir() const { return dir_ + "/downloads"; }

private:
    void writeCatalogue() const;

    std::unique_ptr<TempDir> owned_;
    std::string dir_;
    std::vector<std::string> slugs_;
    std::vector<ChildProfile> children_;
    std::vector<Attempt> attempts_;
};

// A fixture with a household of one pack (cogat grade 2) and the state over it, counting the
// state's notifications by kind.
class AppStateFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Settings as stored, after a load of the given map.
    void loadWith(const Json& map);
    Json storedSettings();

    TestHousehold home;
    std::string slug = PackLibrary::slugFor("cogat", "2");
    std::unique_ptr<AppState> state;
    int changes = 0;
    std::vector<Changes> seen;
};

} // namespace qv::testing
