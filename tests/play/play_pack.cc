/*
 * Builds a small content pack on disk for the play tests. It paints solid-colour PNG and JPEG
 * pictures with GdkPixbuf and records a size for each picture name. It then assembles seven items
 * that cover the stem layouts and writes pack.json, items.json and images.json into the folder.
 * writePlayPack must run before loadPlayPack on the same folder, because loading only reads what
 * was written there. The anonymous-namespace builders shape each item and its choices, and the
 * pack's single section lists the item ids in the order they were pushed.
 */
#include "tests/play/play_pack.h"

#include "tests/support/run_sync.h"

#include <gdkmm/pixbuf.h>
#include <glib/gstdio.h>
#include <glibmm/miscutils.h>

#include <fstream>

namespace qv::testing {
namespace {

// The temporary stream is flushed and closed at the end of the statement. A failed open is not
// checked, so in that case nothing is written and no error is raised.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Paints a w×h picture of one solid colour and saves it under dir, creating any sub-folders the
// name contains, such as obj/ or fig/. PNGs get an alpha channel and JPEGs none, since JPEG cannot
// store one.
void picture(const std::string& dir, const std::string& name, unsigned rgb, int w = 192,
             int h = 192, bool jpeg = false) {
    const std::string path = dir + "/" + name;
    g_mkdir_with_parents(Glib::path_get_dirname(path).c_str(), 0755);
    auto p = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, !jpeg, 8, w, h);
    // fill takes RGBA, so the colour is shifted up one byte and made opaque: kFrogRgb 0xff0000
    // becomes 0xff0000ff.
    p->fill((rgb << 8) | 0xff);
    p->save(path, jpeg ? "jpeg" : "png");
}

// Choice ids run A, B, C… in the order given, so three images get the ids A to C.
Json pictureChoices(std::initializer_list<const char*> images) {
    Json out = Json::array();
    char id = 'A';
    for (const char* image : images)
        out.push_back({{"id", std::string(1, id++)}, {"image", image}});
    return out;
}

Json textChoices(std::initializer_list<const char*> texts) {
    Json out = Json::array();
    char id = 'A';
    for (const char* text : texts)
        out.push_back({{"id", std::string(1, id++)}, {"text", text}});
    return out;
}

// Every item shares level 9, difficulty 3 and answer A. Its subtest s is the key of the pack's
// only section. The layout is written only when one is given, and assets default to an empty
// array.
Json item(const std::string& id, const std::string& stem, Json choices, Json layout = nullptr,
          Json assets = Json::array()) {
    Json j = {{"id", id},
              {"level", "9"},
              {"subtest", "s"},
              {"difficulty", 3},
              {"stem", {{"text", stem}}},
              {"choices", choices},
              {"answer", "A"},
              {"assets", assets}};
    if (!layout.is_null())
        j["layout"] = layout;
    return j;
}

} // namespace

std::string writePlayPack(const std::string& dir) {
    g_mkdir_with_parents(dir.c_str(), 0755);
    // Objects take these colours in turn: fly gets the first, cat the sixth, and dog wraps back to
    // the first. Frog is painted apart in kFrogRgb so that tests can pick it out by pixel.
    const unsigned colours[] = {0x2e9d5b, 0xf2a33a, 0x7fc8b2, 0xa35f12, 0x5b6cd0, 0xe8833a};
    const char* objects[] = {"fly", "bear", "honey", "bus", "octopus",
                             "cat", "dog",  "cow",   "hen", "pig"};
    picture(dir, "obj/frog.png", kFrogRgb);
    // sizes is keyed by the .svg names the items use, while the file written for each name is the
    // .png with the same stem.
    Json sizes = {{"obj/frog.svg", {120, 120}}};
    int k = 0;
    for (const char* o : objects) {
        picture(dir, std::string("obj/") + o + ".png", colours[k++ % 6]);
        sizes[std::string("obj/") + o + ".svg"] = {120, 120};
    }
    // The six photographs are 300×200 JPEGs, all painted in kPhotoRgb.
    for (const char* o : {"frog", "fly", "bear", "honey", "bus", "octopus"})
        picture(dir, std::string("photo/") + o + ".jpg", kPhotoRgb, 300, 200, true);
    for (int i = 1; i <= 6; ++i) {
        const std::string f = "fig/f" + std::to_string(i);
        // colours[i % 6] starts at the second colour, so f1 is the second colour and f6 wraps
        // round to the first.
        picture(dir, f + ".png", colours[i % 6], 240, 240);
        sizes[f + ".svg"] = {120, 120};
    }
    for (int i = 1; i <= 3; ++i)
        picture(dir, "fold-step" + std::to_string(i) + ".png", colours[i], 240, 240);
    // The stem picture is drawn at 640×360 but recorded at half that, 320×180.
    picture(dir, "n-stem.png", 0x7fc8b2, 640, 360);
    sizes["n-stem.svg"] = {320, 180};

    Json items = Json::array();
    // The matrix leaves its fourth cell null; that is the cell the answer fills.
    items.push_back(item("matrix", "The top pictures go together. Which goes with the bear?",
                         pictureChoices({"obj/honey.svg", "obj/bus.svg", "obj/octopus.svg"}),
                         {{"type", "matrix2x2"},
                          {"cells", {"obj/frog.svg", "obj/fly.svg", "obj/bear.svg", nullptr}}}));
    items.push_back(
        item("row", "Which one comes next?",
             pictureChoices({"fig/f1.svg", "fig/f2.svg", "fig/f3.svg", "fig/f4.svg", "fig/f5.svg"}),
             {{"type", "row"}, {"cells", {"fig/f1.svg", "fig/f2.svg", "fig/f3.svg", nullptr}}}));
    items.push_back(item("steps", "The paper is folded and punched. How does it look open?",
                         pictureChoices({"fig/f1.svg", "fig/f2.svg", "fig/f3.svg", "fig/f4.svg"}),
                         nullptr,
                         {"fold-step1.svg", "fold-step2.svg", "fold-step3.svg", "fig/f1.svg"}));
    items.push_back(item("image", "How many are on the scale?", textChoices({"3", "5", "7"}),
                         nullptr, {"n-stem.svg"}));
    items.push_back(item("none", "Which word means the opposite of hot?",
                         textChoices({"cold", "warm", "sunny", "wet"})));
    // The broken item names obj/gone.svg and obj/missing.svg, and no picture above is written for
    // either name.
    items.push_back(
        item("broken", "Which goes with the bear?",
             pictureChoices({"obj/honey.svg", "obj/gone.svg", "obj/bus.svg"}),
             {{"type", "matrix2x2"},
              {"cells", {"obj/frog.svg", "obj/missing.svg", "obj/bear.svg", nullptr}}}));
    // Five cells plus four choices put nine pictures on one page.
    items.push_back(
        item("nine", "Which one does not belong?",
             pictureChoices({"obj/cat.svg", "obj/dog.svg", "obj/cow.svg", "obj/hen.svg"}),
             {{"type", "row"},
              {"cells",
               {"obj/frog.svg", "obj/fly.svg", "obj/bear.svg", "obj/honey.svg", "obj/pig.svg"}}}));
    // The section lists the ids in push order, so the items are served in the order they were
    // built.
    Json ids = Json::array();
    for (const Json& it : items)
        ids.push_back(it["id"]);
    Json pack = {{"slug", "cogat-l9"},
                 {"title", "Play pack"},
                 {"grade", "3"},
                 {"reader", true},
                 {"photos", {"frog", "fly", "bear", "honey", "bus", "octopus"}},
                 {"sections",
                  {{{"key", "s"},
                    {"name", "Everything"},
                    {"battery", "nonverbal"},
                    {"directions", "Pick the best answer."},
                    {"measures", "Reasoning"},
                    {"items", ids}}}}};
    writeText(dir + "/pack.json", pack.dump());
    writeText(dir + "/items.json", items.dump());
    writeText(dir + "/images.json", sizes.dump());
    return dir;
}

// Waits on the asynchronous load through runSync, reading back the folder that writePlayPack
// filled.
std::shared_ptr<const ContentPack> loadPlayPack(const std::string& folder) {
    return runSync(ContentPack::load(std::make_shared<FilePackSource>(folder)));
}

} // namespace qv::testing
