// Loading a pack from its files through each kind of source, and what an opened pack answers.

#include "src/content/asset_bundle.h"
#include "src/content/content_pack.h"
#include "tests/content/pack_fixtures.h"
#include "tests/content/server_fixtures.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using testing::PackFiles;
using testing::runSync;

// Each test gets its own temporary folder in dir, and pictures are initialised before every test.
class ContentPackTest : public ::testing::Test {
protected:
    void SetUp() override { testing::initPictures(); }

    // Writes the files into dir, then loads them through a FilePackSource and waits for the load
    // task to finish.
    std::shared_ptr<const ContentPack> loadFiles(const PackFiles& files) {
        testing::writePack(dir.path(), files);
        return runSync(ContentPack::load(std::make_shared<FilePackSource>(dir.path())));
    }
    // Returns the load's exception text, or an empty string when the load succeeds.
    std::string failureOf(const PackFiles& files) {
        try {
            loadFiles(files);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    testing::TempDir dir;
};

TEST_F(ContentPackTest, ReadsEveryFileOfAPack) {
    PackFiles files = testing::packFiles("cogat-l7", "CogAT Level 7", 3);
    Json items = Json::parse(files["items.json"]);
    Json again = testing::itemJson("pa-0", "picture_analogies");
    again["difficulty"] = 5;
    items.push_back(again); // a later item with a known id replaces the earlier one in place
    files["items.json"] = items.dump();
    Json pack = Json::parse(files["pack.json"]);
    // 7.5 minutes is expected back as 7, with the fraction dropped.
    pack["minutesPerSection"] = 7.5;
    pack["draft"] = true;
    // reader is given as the string "true" rather than a boolean, and is expected to read as
    // false.
    pack["reader"] = "true";
    // The unknown id "missing" is expected to be left out of the section. The other ids keep the
    // listed order.
    pack["sections"][0]["items"] = Json::array({"pa-2", "missing", "pa-0"});
    files["pack.json"] = pack.dump();
    files["audio.json"] = R"({"clips": {"Which one comes next?": "audio/q1.ogg"}})";

    auto p = loadFiles(files);
    EXPECT_EQ(p->slug, "cogat-l7");
    EXPECT_EQ(p->title, "CogAT Level 7");
    EXPECT_EQ(p->grade, "1");
    EXPECT_EQ(p->locale, "en-US");
    EXPECT_FALSE(p->reader);
    EXPECT_TRUE(p->draft);
    EXPECT_EQ(p->minutesPerSection, 7);
    ASSERT_EQ(p->sections.size(), 1u);
    EXPECT_EQ(p->sections[0].measures, "Reasoning with pictures.");

    std::vector<std::string> order;
    for (const Item& item : p->items)
        order.push_back(item.id);
    // The replacing pa-0 keeps the first pa-0's place, yet it carries the later difficulty.
    EXPECT_EQ(order, (std::vector<std::string>{"pa-0", "pa-1", "pa-2"}));
    EXPECT_EQ(p->items.at("pa-0").difficulty, 5);

    // itemsOf follows the section's own order, not the order of items.json.
    auto section = p->itemsOf(p->sections[0]);
    ASSERT_EQ(section.size(), 2u);
    EXPECT_EQ(section[0].id, "pa-2");
    EXPECT_EQ(section[1].id, "pa-0");

    EXPECT_EQ(p->sizeOf("obj/cat.svg"), (PictureSize{64, 48}));
    EXPECT_EQ(p->sizeOf("obj/dog.svg"), (PictureSize{120, 120}));
    EXPECT_EQ(p->clips.at("Which one comes next?"), "audio/q1.ogg");
    EXPECT_EQ(p->photos, (std::set<std::string>{"cat"}));
    EXPECT_EQ(p->source->kind(), PackSource::Kind::file);
}

TEST_F(ContentPackTest, OptionalKeysTakeTheirDefaults) {
    PackFiles files = testing::packFiles("olsat-a", "OLSAT A", 1);
    Json pack = Json::parse(files["pack.json"]);
    // With photos removed, locale set to null and no minutesPerSection, each key takes its
    // default. A null locale counts as absent.
    pack.erase("photos");
    pack["reader"] = true;
    pack["locale"] = nullptr;
    files["pack.json"] = pack.dump();
    auto p = loadFiles(files);
    EXPECT_EQ(p->locale, "en-US");
    EXPECT_TRUE(p->reader);
    EXPECT_FALSE(p->draft);
    EXPECT_EQ(p->minutesPerSection, std::nullopt);
    EXPECT_TRUE(p->photos.empty());
}

TEST_F(ContentPackTest, ClipsAreOptionalAndNeverFailTheLoad) {
    struct Case {
        const char* what;
        std::optional<std::string> audio;
    };
    // Only audio.json varies between cases: whatever it holds, the load succeeds with no clips and
    // the one item. In the last case, one non-text value empties the whole map, even the valid
    // clip "a".
    for (const Case& c :
         {Case{"no audio.json", std::nullopt}, Case{"not JSON", "{clips:"},
          Case{"no clips", R"({"other": {}})"}, Case{"clips not an object", R"({"clips": ["a"]})"},
          Case{"a clip not text", R"({"clips": {"a": "x.ogg", "b": 3}})"}}) {
        // A fresh folder for each case, so an audio.json from the previous case cannot remain.
        testing::TempDir folder;
        PackFiles files = testing::packFiles("nnat-a", "NNAT A", 1);
        if (c.audio)
            files["audio.json"] = *c.audio;
        testing::writePack(folder.path(), files);
        auto p = runSync(ContentPack::load(std::make_shared<FilePackSource>(folder.path())));
        EXPECT_TRUE(p->clips.empty()) << c.what;
        EXPECT_EQ(p->items.size(), 1u) << c.what;
    }
}

TEST_F(ContentPackTest, MalformedFilesFailTheLoad) {
    struct Case {
        const char* what;
        std::function<void(PackFiles&)> spoil;
    };
    // Parses one file, applies the change and writes it back as JSON, so each case alters one key
    // of an otherwise valid pack.
    auto edit = [](PackFiles& f, const char* file, const std::function<void(Json&)>& change) {
        Json j = Json::parse(f[file]);
        change(j);
        f[file] = j.dump();
    };
    // Each case spoils one thing in a two-item pack that would otherwise load, and each must make
    // the load throw.
    std::vector<Case> cases = {
        {"no pack.json", [](PackFiles& f) { f.erase("pack.json"); }},
        {"pack.json not JSON", [](PackFiles& f) { f["pack.json"] = "{\"slug\""; }},
        {"pack.json an array", [](PackFiles& f) { f["pack.json"] = "[]"; }},
        {"pack.json not UTF-8", [](PackFiles& f) { f["pack.json"] = "{\"slug\": \"\xff\"}"; }},
        {"items.json an object", [](PackFiles& f) { f["items.json"] = "{}"; }},
        {"no images.json", [](PackFiles& f) { f.erase("images.json"); }},
        {"images.json an array", [](PackFiles& f) { f["images.json"] = "[]"; }},
        {"a size of one number", [](PackFiles& f) { f["images.json"] = R"({"a": [3]})"; }},
        {"a width given as true", [](PackFiles& f) { f["images.json"] = R"({"a": [true, 3]})"; }},
        {"an item without id",
         [&](PackFiles& f) { edit(f, "items.json", [](Json& j) { j[0].erase("id"); }); }},
        {"an item id that is a number",
         [&](PackFiles& f) { edit(f, "items.json", [](Json& j) { j[0]["id"] = 7; }); }},
        {"an item that is a string",
         [&](PackFiles& f) { edit(f, "items.json", [](Json& j) { j.push_back("x"); }); }},
        {"an item without choices",
         [&](PackFiles& f) { edit(f, "items.json", [](Json& j) { j[0].erase("choices"); }); }},
        {"no title",
         [&](PackFiles& f) { edit(f, "pack.json", [](Json& j) { j.erase("title"); }); }},
        {"a section item that is a number",
         [&](PackFiles& f) {
             edit(f, "pack.json", [](Json& j) { j["sections"][0]["items"].push_back(4); });
         }},
        {"a section without measures",
         [&](PackFiles& f) {
             edit(f, "pack.json", [](Json& j) { j["sections"][0].erase("measures"); });
         }},
        {"minutes given as text",
         [&](PackFiles& f) {
             edit(f, "pack.json", [](Json& j) { j["minutesPerSection"] = "7"; });
         }},
        {"minutes beyond any whole number",
         [&](PackFiles& f) {
             // 1e300 is a valid JSON number, but it is out of range for a whole count of minutes.
             edit(f, "pack.json", [](Json& j) { j["minutesPerSection"] = 1e300; });
         }},
        {"photos holding a number",
         [&](PackFiles& f) { edit(f, "pack.json", [](Json& j) {
                                 j["photos"] = {"cat", 2};
                             }); }},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        PackFiles files = testing::packFiles("cogat-l7", "CogAT 7", 2);
        c.spoil(files);
        testing::writePack(folder.path(), files);
        EXPECT_THROW(runSync(ContentPack::load(std::make_shared<FilePackSource>(folder.path()))),
                     std::exception)
            << c.what;
    }
}

TEST_F(ContentPackTest, PictureNamesMapToStoredFiles) {
    auto p = loadFiles(testing::packFiles("cogat-l7", "CogAT 7", 1));
    // Only a final, lower-case ".svg" is swapped for ".png" inside the pack folder. Other names
    // keep their text.
    EXPECT_EQ(p->describe("obj/cat.svg"), dir / "obj/cat.png");
    EXPECT_EQ(p->describe("obj/cat.svg.bak"), dir / "obj/cat.svg.bak");
    EXPECT_EQ(p->describe("obj/cat.SVG"), dir / "obj/cat.SVG");

    auto picture = runSync(p->image("obj/cat.svg"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), 64);
    // obj/dog.svg has a size in images.json, yet loading its picture is expected to throw.
    EXPECT_THROW(runSync(p->image("obj/dog.svg")), std::exception);

    struct Case {
        std::string name;
        std::optional<std::string> photo;
    };
    // Only obj/<name>.svg whose name is listed in photos maps to photo/<name>.jpg. Another folder,
    // a prefix such as xobj, a png, an empty name or the unlisted dog give none.
    for (const Case& c : {Case{"obj/cat.svg", "photo/cat.jpg"}, Case{"pic/cat.svg", std::nullopt},
                          Case{"obj/cat.png", std::nullopt}, Case{"obj/dog.svg", std::nullopt},
                          Case{"obj/.svg", std::nullopt}, Case{"xobj/cat.svg", std::nullopt}})
        EXPECT_EQ(p->photoPath(c.name), c.photo) << c.name;

    auto photo = runSync(p->photoFor("obj/cat.svg"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->get_width(), 32);
    // When there is no photo path, photoFor gives an empty result instead of throwing.
    EXPECT_FALSE(runSync(p->photoFor("pic/cat.svg")));
}

TEST_F(ContentPackTest, AllPhotosNeedsSomeNameAndAPhotoForEach) {
    PackFiles files = testing::packFiles("cogat-l7", "CogAT 7", 1);
    Json pack = Json::parse(files["pack.json"]);
    pack["photos"] = {"cat", "dog"};
    files["pack.json"] = pack.dump();
    auto p = loadFiles(files);
    struct Case {
        std::vector<std::string> names;
        bool all;
    };
    // Empty names are passed over, but at least one real name is needed. An empty list or only
    // empty names give false, and one name without a photo makes the whole answer false.
    for (const Case& c :
         {Case{{}, false}, Case{{"", ""}, false}, Case{{"obj/cat.svg", ""}, true},
          Case{{"obj/cat.svg", "obj/dog.svg"}, true}, Case{{"obj/cat.svg", "obj/cow.svg"}, false},
          Case{{"pic/cat.svg"}, false}})
        EXPECT_EQ(p->allPhotos(c.names), c.all) << ::testing::PrintToString(c.names);
}

TEST_F(ContentPackTest, ShippedPacksAreReadFromTheAssets) {
    // Shipped packs live under assets/packs/<slug> of the bundle root, and describe gives paths
    // relative to that root.
    testing::writePack(dir / "assets/packs/olsat-a", testing::packFiles("olsat-a", "OLSAT A", 2));
    auto bundle = std::make_shared<AssetBundle>(dir.path());
    auto p = runSync(ContentPack::shipped(bundle, "olsat-a"));
    EXPECT_EQ(p->title, "OLSAT A");
    ASSERT_EQ(p->source->kind(), PackSource::Kind::asset);
    // The cast relies on the kind asserted just above.
    auto& source = static_cast<const AssetPackSource&>(*p->source);
    EXPECT_EQ(source.folder(), "assets/packs/olsat-a");
    EXPECT_EQ(p->describe("obj/cat.svg"), "assets/packs/olsat-a/obj/cat.png");
    EXPECT_TRUE(runSync(p->image("obj/cat.svg")));
}

TEST_F(ContentPackTest, NetworkPacksComeFromTheServer) {
    testing::writePack(dir / "packs/ccat-l7", testing::packFiles("ccat-l7", "CCAT 7", 2));
    testing::NginxServer nginx(dir.path());
    auto client = makeHttpClient();

    // The base URL ends with a slash, and pack file names are appended to it.
    auto source = std::make_shared<NetworkPackSource>(nginx.base() + "packs/ccat-l7/", client);
    auto p = runSync(ContentPack::load(source));
    EXPECT_EQ(p->items.size(), 2u);
    EXPECT_EQ(p->describe("obj/cat.svg"), nginx.base() + "packs/ccat-l7/obj/cat.png");
    EXPECT_TRUE(runSync(p->image("obj/cat.svg")));

    auto missing = std::make_shared<NetworkPackSource>(nginx.base() + "packs/none/", client);
    try {
        runSync(ContentPack::load(missing));
        ADD_FAILURE() << "a missing pack loaded";
    } catch (const std::exception& e) {
        // The failure text names the status and the full pack.json URL.
        EXPECT_EQ(std::string(e.what()), "404 for " + nginx.base() + "packs/none/pack.json");
    }
}

} // namespace
} // namespace qv
