/*
 * Test base for pack-library tests, rooted in one temporary folder: data/assets/packs holds the
 * asset catalogue, data/packs the shipped packs and support/packs the downloads. SetUp writes an
 * empty asset catalogue before any open. install imitates a finished download. Every library made
 * by open adds to the shared notified counter on each change signal.
 */
#pragma once
// A pack library over temporary folders: assets, a shipped folder and a download folder.

#include "src/content/asset_bundle.h"
#include "src/content/pack_library.h"
#include "tests/content/pack_fixtures.h"
#include "tests/content/server_fixtures.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qv::testing {

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        initPictures();
        writeFile(assets() + "/index.json", catalogueText({}));
    }

    std::string assets() const { return root / "data/assets/packs"; }
    std::string shipped() const { return root / "data/packs"; }
    std::string downloads() const { return root / "support/packs"; }

    std::unique_ptr<PackLibrary> open(const std::string& base = "http://127.0.0.1:9/packs/") {
        // The base is handed over through the environment and replaced on each call, so the
        // library opened next reads this value.
        setenv("QUORVIK_PACK_BASE", base.c_str(), 1);
        auto bundle = std::make_shared<AssetBundle>(root / "data");
        auto lib = runSync(PackLibrary::open(bundle, shipped(), downloads()));
        lib->signalChanged().connect([this] { ++notified; });
        return lib;
    }

    // An installed pack as a finished download leaves it.
    void install(const std::string& slug, const std::string& version, const std::string& title) {
        writePack(downloads() + "/" + slug, packFiles(slug, title));
        writeFile(downloads() + "/" + slug + "/.version", version);
    }

    TempDir root;
    int notified = 0;
};

} // namespace qv::testing
