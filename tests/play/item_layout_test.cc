// The item view's rules without a display: stem parts and width, scale, photographs, marks,
// names, card lines, keys and the test-day grey.
#include "src/content/content_pack.h"
#include "src/play/item_layout.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Builds a bare item: a null layout leaves extra without a "layout" key, and an empty choice list
// is replaced by two text choices A and B, with A always the answer.
Item itemWith(Json layout, std::vector<std::string> assets = {}, std::vector<Choice> choices = {}) {
    Item it;
    it.id = "x";
    it.level = "9";
    it.subtest = "s";
    if (!layout.is_null())
        it.extra["layout"] = std::move(layout);
    it.assets = std::move(assets);
    it.choices = choices.empty() ? std::vector<Choice>{{"A", "one", {}, {}}, {"B", "two", {}, {}}}
                                 : std::move(choices);
    it.answer = "A";
    return it;
}

// A choice with only an id and a picture, no text.
Choice pictureChoice(std::string id, std::string image) {
    return Choice{std::move(id), std::nullopt, std::move(image), std::nullopt};
}

TEST(StemPartsTest, TypeAndImagesByLayoutThenAssets) {
    using Cells = std::vector<std::optional<std::string>>;
    struct Case {
        const char* what;
        Item item;
        std::string type;
        Cells images;
    };
    // Null cells in a layout become empty slots. Without a layout type the assets decide: names
    // with -step and a digit become steps in the order the assets list them, and steps win over a
    // -stem picture; a listen layout has no cells, so its steps also come from the assets.
    const Case cases[] = {
        {"matrix",
         itemWith({{"type", "matrix2x2"}, {"cells", {"a.svg", "b.svg", "c.svg", nullptr}}}),
         "matrix2x2",
         {"a.svg", "b.svg", "c.svg", {}}},
        {"row", itemWith({{"type", "row"}, {"cells", {"a.svg", nullptr}}}), "row", {"a.svg", {}}},
        {"steps in asset order, other assets left out",
         itemWith({{"type", "listen"}}, {"f-step2.svg", "obj/x.svg", "f-step1.svg"}),
         "steps",
         {"f-step2.svg", "f-step1.svg"}},
        {"steps win over a stem picture",
         itemWith(nullptr, {"f-stem.svg", "f-step1.svg"}),
         "steps",
         {"f-step1.svg"}},
        {"a stem picture", itemWith(nullptr, {"obj/a.svg", "n-stem.svg"}), "image", {"n-stem.svg"}},
        {"'-step' without a number is no step", itemWith(nullptr, {"f-step.svg"}), "none", {}},
        {"nothing", itemWith(nullptr, {"obj/a.svg"}), "none", {}},
        {"a layout that is not a map", itemWith(Json::array({"row"}), {}), "none", {}},
    };
    for (const Case& c : cases) {
        const StemParts parts = StemParts::of(c.item);
        EXPECT_EQ(parts.type, c.type) << c.what;
        EXPECT_EQ(parts.images, c.images) << c.what;
    }
}

TEST(StemPartsTest, WidthByType) {
    ContentPack pack;
    pack.sizes["n-stem.svg"] = {320, 180};
    struct Case {
        StemParts parts;
        double width;
        double height;
    };
    // Matrices are a fixed 272 square. A row of five cells, one empty, still counts all five: 5 ×
    // 120 + 4 gaps of 8 + 16 = 648 wide and 136 high. Steps use 32 between cells and no padding: 3
    // × 120 + 2 × 32 = 424. A stem image takes its size from the pack, or 120 × 120 when unlisted.
    const Case cases[] = {
        {{"matrix2x2", {"a", "b", "c", {}}}, 272, 272},
        {{"row", {"a", "b", "c", {}, "e"}}, 5 * 120 + 4 * 8 + 16, 120 + 16},
        {{"steps", {"a", "b", "c"}}, 3 * 120 + 2 * 32, 120},
        {{"image", {"n-stem.svg"}}, 320, 180},
        {{"image", {"unlisted-stem.svg"}}, 120, 120},
        {{"none", {}}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.parts.width(pack), c.width) << c.parts.type;
        EXPECT_EQ(c.parts.height(pack), c.height) << c.parts.type;
    }
}

TEST(ItemScaleTest, WideNarrowAndFitting) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        ScaleSpace space;
        double scale;
    };
    // Values follow ScaleSpace's own order, and the case names tell what each one varies. Worked:
    // a wide stem gives (700 − 32) / 1000 = 0.668; four narrow choices give (500 − 32) / 528 ≈
    // 0.886, 132 per choice; the short-view box gives 336 / 512 ≈ 0.656; the tall view stops at
    // 600 / 450 ≈ 1.33; when nothing fits, 0.6 is the floor.
    const Case cases[] = {
        {"wide, unbounded height, room to spare", {3000, inf, 1080, 3, 272}, 1.8},
        {"wide, short view: height caps it", {3000, 750, 1080, 3, 272}, 1.0},
        {"wide, height between", {3000, 525, 1080, 3, 272}, 1.0},
        {"wide, tall", {3000, 975, 1080, 3, 272}, 1.5},
        {"choices fit the width", {800, inf, 600, 5, 0}, (800 - 32 - 48 - 110 - 8) / 600.0},
        {"narrow window never passes 1", {3000, inf, 599, 3, 0}, 1.0},
        {"narrow choices", {500, inf, 500, 4, 0}, (500 - 32) / (4 * 132.0)},
        {"a wide stem", {700, inf, 720, 2, 1000}, (700 - 32) / 1000.0},
        {"no stem: only height and choices", {3000, 840, 1080, 2, 0}, 1.2},
        {"a box of nine and its choices fit a short view",
         {800, 536, 600, 5, 392, 392},
         (536 - 200) / (392 + 120.0)},
        {"a box in a tall view: the height cap, not the fit",
         {1280, 900, 1080, 5, 392, 392},
         (900 - 300) / 450.0},
        {"a view too short to fit: the least fit scale, then scrolling",
         {800, 400, 600, 5, 392, 392},
         0.6},
        {"choices already smaller than the least fit scale stay so",
         {300, 400, 300, 4, 392, 392},
         (300 - 32) / (4 * 132.0)},
        {"an unbounded height fits nothing", {3000, inf, 1080, 5, 392, 392}, 1.8},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(itemScale(c.space), c.scale, 1e-9) << c.what;
    // Whatever the space, the scale stays inside its bounds.
    for (double w : {300.0, 800.0, 1280.0, 1920.0, 5000.0})
        for (double h : {200.0, 600.0, 1080.0, inf})
            for (double side : {500.0, 600.0, 1080.0}) {
                // When the third value is under 600 the scale never passes 1, otherwise never 1.8,
                // and it stays above 0 even in a 200-high view.
                const double s = itemScale({w, h, side, 4, 272});
                EXPECT_LE(s, side < 600 ? 1.0 : 1.8);
                EXPECT_GT(s, 0);
            }
}

TEST(ChoiceMarksTest, RevealAndPick) {
    using M = ChoiceMark;
    // Three text choices with A right, to check the marks for each pick with and without reveal.
    const Item it =
        itemWith(nullptr, {}, {{"A", "a", {}, {}}, {"B", "b", {}, {}}, {"C", "c", {}, {}}});
    struct Case {
        std::optional<std::string> chosen;
        bool reveal;
        std::vector<M> marks;
        bool respond;
    };
    // Once revealed, the answer is marked right and a different pick wrong; before that only the
    // pick is marked. Choices stop responding only when something is chosen and revealed.
    const Case cases[] = {
        {std::nullopt, true, {M::none, M::none, M::none}, true},
        {std::nullopt, false, {M::none, M::none, M::none}, true},
        {"A", true, {M::right, M::none, M::none}, false},
        {"C", true, {M::right, M::none, M::wrong}, false},
        {"C", false, {M::none, M::none, M::picked}, true},
        {"A", false, {M::picked, M::none, M::none}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("-") + (c.reveal ? " reveal" : " pick"));
        EXPECT_EQ(choiceMarks(it, c.chosen, c.reveal), c.marks);
        EXPECT_EQ(choicesRespond(c.chosen, c.reveal), c.respond);
    }
}

TEST(StemHighlightTest, RightPictureOnlyOnceRevealed) {
    // The highlight is the right choice's picture (A's honey), not the chosen one, and appears
    // only once revealed with something chosen.
    Item it = itemWith({{"type", "matrix2x2"}, {"cells", {"a", "b", "c", nullptr}}}, {},
                       {pictureChoice("A", "obj/honey.svg"), pictureChoice("B", "obj/bus.svg")});
    EXPECT_EQ(stemHighlight(it, "B", true), "obj/honey.svg");
    EXPECT_EQ(stemHighlight(it, "B", false), std::nullopt);
    EXPECT_EQ(stemHighlight(it, std::nullopt, true), std::nullopt);
}

TEST(PhotosTest, AllOrNothing) {
    ContentPack pack;
    // Photo names are bare words: obj/frog.svg matches frog.
    pack.photos = {"frog", "fly", "bear", "honey"};
    const Json allCells = {{"type", "matrix2x2"},
                           {"cells", {"obj/frog.svg", "obj/fly.svg", "obj/bear.svg", nullptr}}};
    const Item ready = itemWith(allCells, {}, {pictureChoice("A", "obj/honey.svg")});
    const Item oneMissing = itemWith(
        allCells, {}, {pictureChoice("A", "obj/honey.svg"), pictureChoice("B", "obj/bus.svg")});
    const Item noPictures = itemWith(nullptr);
    const Item figures = itemWith({{"type", "row"}, {"cells", {"fig/a.svg"}}});
    // Ready needs a photo for every picture, in the cells and in the choices: one missing bus
    // spoils it, and an item with no pictures or only fig/ figures is never ready.
    EXPECT_TRUE(photoReady(pack, ready));
    EXPECT_FALSE(photoReady(pack, oneMissing));
    EXPECT_FALSE(photoReady(pack, noPictures));
    EXPECT_FALSE(photoReady(pack, figures));

    struct Case {
        PictureStyle style;
        const Item* item;
        PictureLook look;
    };
    // Only the realistic style with a ready item gives photos; the drawings style never does, and
    // test day is grey whatever the item.
    const Case cases[] = {
        {PictureStyle::realistic, &ready, PictureLook::photo},
        {PictureStyle::realistic, &oneMissing, PictureLook::drawing},
        {PictureStyle::drawings, &ready, PictureLook::drawing},
        {PictureStyle::testDay, &ready, PictureLook::greyDrawing},
        {PictureStyle::testDay, &noPictures, PictureLook::greyDrawing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureLook(c.style, usePhotos(c.style, pack, *c.item)), c.look)
            << pictureStyleName(c.style) << " " << c.item->choices.size();
}

TEST(GreyTest, WeightsAndAlpha) {
    // Weights 0.299, 0.587 and 0.114, each sum rounded to the nearest whole value.
    EXPECT_EQ(greyOf(255, 0, 0), 76);  // 76.245
    EXPECT_EQ(greyOf(0, 255, 0), 150); // 149.685
    EXPECT_EQ(greyOf(0, 0, 255), 29);  // 29.07
    EXPECT_EQ(greyOf(255, 255, 255), 255);
    EXPECT_EQ(greyOf(200, 100, 50), 124); // 59.8 + 58.7 + 5.7

    // Two pixels in a row with padding; the padding must not be touched.
    std::uint32_t rows[2][3] = {{0xffff0000u, 0x80400000u, 0xdeadbeefu},
                                {0x00000000u, 0xff00ff00u, 0xdeadbeefu}};
    // Width 2, height 2 and a stride of 12 bytes, so the third word of each row is padding.
    greyPixels(reinterpret_cast<unsigned char*>(rows), 2, 2, 3 * 4);
    // Read as 0xAARRGGBB words, alpha is kept and the three colour bytes all get the grey: opaque
    // red becomes 76 = 0x4c.
    EXPECT_EQ(rows[0][0], 0xff4c4c4cu);
    EXPECT_EQ(rows[0][1], 0x80131313u); // premultiplied red 0x40: 19.1
    // A fully transparent pixel stays all zero; opaque green becomes 150 = 0x96.
    EXPECT_EQ(rows[1][0], 0x00000000u);
    EXPECT_EQ(rows[1][1], 0xff969696u);
    EXPECT_EQ(rows[0][2], 0xdeadbeefu);
    EXPECT_EQ(rows[1][2], 0xdeadbeefu);
}

TEST(ChoiceNameTest, TextThenPictureWord) {
    struct Case {
        Choice choice;
        std::string name;
    };
    // Text wins over a picture. Without text, an obj/ picture's file name gives the word, with
    // folder and .svg dropped and _ read as a space; a fig/ picture, an empty text or no text
    // gives just the letter.
    const Case cases[] = {
        {{"A", "42", {}, {}}, "Answer A: 42"},
        {{"B", "tall", std::string("obj/giraffe.svg"), {}}, "Answer B: tall"},
        {pictureChoice("C", "obj/ice_cream.svg"), "Answer C: ice cream"},
        {pictureChoice("D", "fig/3fa9c0.svg"), "Answer D"},
        {{"E", std::string(""), {}, {}}, "Answer E"},
        {{"A", {}, {}, {}}, "Answer A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choiceAccessibleName(c.choice), c.name);
}

TEST(ChoiceRowsTest, FewestBalancedLines) {
    struct Case {
        std::vector<double> widths;
        double available;
        std::vector<int> rows;
    };
    // The last argument acts as the gap: 3 × 100 + 2 × 12 = 324 fits 350 but a fourth would need
    // 436, and four choices take two lines of 2 + 2. In 360, 300 + 12 + 50 = 362 does not fit, so
    // the wide one stands alone.
    const Case cases[] = {
        {{100, 100, 100}, 400, {3}},
        {{100, 100, 100, 100, 100}, 350, {3, 2}},         // fits 3 a line
        {{100, 100, 100, 100}, 350, {2, 2}},              // 3 + 1 balanced to 2 + 2
        {{100, 100, 100, 100, 100}, 90, {1, 1, 1, 1, 1}}, // wider than the space
        {{300, 50, 50, 50}, 360, {1, 3}},                 // uneven: each line filled
        {{}, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choiceRows(c.widths, c.available, 12), c.rows) << c.available;
}

TEST(ChoiceKeyTest, DigitsAndLettersInReadingOrder) {
    const Item abcd = itemWith(
        nullptr, {}, {{"A", "", {}, {}}, {"B", "", {}, {}}, {"C", "", {}, {}}, {"D", "", {}, {}}});
    const Item lower = itemWith(nullptr, {}, {{"a", "", {}, {}}, {"b", "", {}, {}}});
    const Item shuffledIds = itemWith(nullptr, {}, {{"C", "", {}, {}}, {"A", "", {}, {}}});
    struct Case {
        const Item* item;
        char32_t key;
        std::optional<std::size_t> index;
    };
    // Digits pick by position from 1, so 0 and digits past the count give nothing; letters match
    // choice ids in either case, not positions, so with C, A the letter A picks index 1 while 1
    // picks index 0.
    const Case cases[] = {
        {&abcd, U'1', 0},
        {&abcd, U'4', 3},
        {&abcd, U'5', std::nullopt},
        {&abcd, U'0', std::nullopt},
        {&abcd, U'6', std::nullopt},
        {&abcd, U'A', 0},
        {&abcd, U'c', 2},
        {&abcd, U'E', std::nullopt},
        {&abcd, U'F', std::nullopt},
        {&abcd, U' ', std::nullopt},
        {&lower, U'B', 1},
        {&lower, U'a', 0},
        {&shuffledIds, U'A', 1},
        {&shuffledIds, U'c', 0},
        {&shuffledIds, U'1', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choiceForKey(*c.item, c.key), c.index) << char(c.key);
}

TEST(QuestionRowTest, ShownTextAndReadingOnArrival) {
    struct Case {
        const char* what;
        std::string level;
        bool listenLayout;
        bool reader;
        bool show, headline, read;
    };
    // Level "9" stems are not read aloud unless listening; level "7" stems always are.
    const Case cases[] = {
        {"young, not for readers", "7", false, false, true, false, true},
        {"young listening, not for readers", "7", true, false, false, false, true},
        {"older, for readers", "9", false, true, true, true, false},
        {"older listening, for readers", "9", true, true, true, true, true},
        {"older, not for readers, nothing to say", "9", false, false, true, false, false},
    };
    // Only the young listening item hides its text; in these cases the headline appears only for
    // readers, and an older item is read on arrival only when listening.
    for (const Case& c : cases) {
        Item it = itemWith(c.listenLayout ? Json{{"type", "listen"}} : Json());
        it.level = c.level;
        it.stem.text = "Which one is red?";
        const QuestionRow row = QuestionRow::of(it, c.reader);
        EXPECT_EQ(row.showText(), c.show) << c.what;
        EXPECT_EQ(row.headline(), c.headline) << c.what;
        EXPECT_EQ(row.readOnArrival(), c.read) << c.what;
    }
    // 40 characters is a headline, 41 is not; é counts once.
    QuestionRow row{std::string(39, 'x') + "é", {}, false, true};
    // é is two bytes in UTF-8, so counting bytes would make this 41 and lose the headline.
    EXPECT_TRUE(row.headline());
    row.text += "x";
    EXPECT_FALSE(row.headline());
}

} // namespace
} // namespace qv
