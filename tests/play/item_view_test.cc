// The item view on a display: every stem layout builds with its cards, keys and names; keys
// and presses pick the right choice; marks after an answer; a missing picture; the test-day
// grey and the photographs of the realistic style, read back from the pixels drawn.
#include "src/play/item_view.h"
#include "tests/play/play_pack.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

using namespace qv;
using namespace qv::testing;

namespace {

std::string accessibleName(Gtk::Widget& w) {
    AtkObject* a = gtk_widget_get_accessible(w.gobj());
    const char* name = a ? atk_object_get_name(a) : nullptr;
    return name ? name : "";
}

// The colour at the centre of what a widget draws, as 0xRRGGBB.
unsigned centreColour(Gtk::Widget& w) {
    const int width = w.get_allocated_width(), height = w.get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(w.gobj(), cr->cobj());
    surface->flush();
    const auto* row = surface->get_data() + (height / 2) * surface->get_stride();
    return reinterpret_cast<const std::uint32_t*>(row)[width / 2] & 0xffffff;
}

// How many pixels a widget draws darker than white.
int inkedPixels(Gtk::Widget& w) {
    const int width = w.get_allocated_width(), height = w.get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(w.gobj(), cr->cobj());
    surface->flush();
    int n = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride());
        for (int x = 0; x < width; ++x)
            n += (row[x] & 0xffffff) != 0xffffff;
    }
    return n;
}

class ItemViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        pack_ = new std::shared_ptr<const ContentPack>(
            loadPlayPack(writePlayPack(dir_->path() + "/pack")));
    }
    static void TearDownTestSuite() {
        delete pack_;
        delete dir_;
    }

    // Shows the item in a window of the size and waits for its pictures.
    ItemView& show(const std::string& id, PictureStyle style = PictureStyle::drawings,
                   std::optional<std::string> chosen = std::nullopt, bool reveal = true,
                   int width = 1280, int height = 720) {
        window_ = std::make_unique<Gtk::Window>();
        window_->set_default_size(width, height);
        view_ = Gtk::make_managed<ItemView>((*pack_)->items.at(id), *pack_, style, chosen,
                                            [this](const std::string& c) { picked.push_back(c); },
                                            reveal);
        window_->add(*view_);
        window_->show_all();
        EXPECT_TRUE(pumpUntil(
            [this] { return view_->picturesDone() && view_->get_allocated_width() > 1; }));
        pumpFor(50);
        return *view_;
    }
    void TearDown() override { window_.reset(); }

    static TempDir* dir_;
    static std::shared_ptr<const ContentPack>* pack_;
    std::unique_ptr<Gtk::Window> window_;
    ItemView* view_ = nullptr;
    std::vector<std::string> picked;
};

TempDir* ItemViewTest::dir_ = nullptr;
std::shared_ptr<const ContentPack>* ItemViewTest::pack_ = nullptr;

TEST_F(ItemViewTest, EveryStemLayoutShowsItsPicturesAndNamedCards) {
    struct Case {
        std::string id;
        std::string stemKey; // empty: no stem card
        int stemPictures;    // pictures drawn in the stem, question tile included
        int arrows;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"matrix",
         "stem-matrix2x2",
         4,
         0,
         {"Answer A: honey", "Answer B: bus", "Answer C: octopus"}},
        {"row", "stem-row", 4, 0, {"Answer A", "Answer B", "Answer C", "Answer D", "Answer E"}},
        {"steps", "stem-steps", 3, 2, {"Answer A", "Answer B", "Answer C", "Answer D"}},
        {"image", "stem-image", 1, 0, {"Answer A: 3", "Answer B: 5", "Answer C: 7"}},
        {"none",
         "",
         0,
         0,
         {"Answer A: cold", "Answer B: warm", "Answer C: sunny", "Answer D: wet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ItemView& view = show(c.id);
        for (const char* type : {"matrix2x2", "row", "steps", "image"})
            EXPECT_EQ(findByKey(view, std::string("stem-") + type) != nullptr,
                      c.stemKey == std::string("stem-") + type);
        EXPECT_EQ(findAllByKey(view, "step-arrow").size(), std::size_t(c.arrows));
        const auto cards = findAllByKey(view, "choice-");
        ASSERT_EQ(cards.size(), c.names.size());
        int choicePictures = 0;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const Choice& choice = view.item().choices[i];
            Gtk::Widget& card = requireByKey(view, "choice-" + choice.id);
            EXPECT_TRUE(card.get_mapped());
            EXPECT_TRUE(card.get_can_focus());
            EXPECT_EQ(accessibleName(card), c.names[i]);
            EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(card.gobj())),
                      ATK_ROLE_PUSH_BUTTON);
            choicePictures += int(findAllByKey(card, "picture").size());
            // Cards stay inside the view.
            int x = 0, y = 0;
            card.translate_coordinates(view, 0, 0, x, y);
            EXPECT_GE(x, 0);
            EXPECT_LE(x + card.get_allocated_width(), view.get_allocated_width());
        }
        const int drawn =
            int(findAllByKey(view, "picture").size() + findAllByKey(view, "question-tile").size());
        EXPECT_EQ(drawn - choicePictures, c.stemPictures);
        EXPECT_TRUE(findAllByKey(view, "broken-picture").empty());
    }
}

TEST_F(ItemViewTest, NumberKeysLettersAndPressesPickChoices) {
    struct Case {
        guint key;
        std::optional<std::string> picks;
    };
    const Case cases[] = {
        {GDK_KEY_1, "A"},          {GDK_KEY_3, "C"},          {GDK_KEY_5, "E"},
        {GDK_KEY_KP_2, "B"},       {GDK_KEY_b, "B"},          {GDK_KEY_D, "D"},
        {GDK_KEY_e, "E"},          {GDK_KEY_6, std::nullopt}, {GDK_KEY_f, std::nullopt},
        {GDK_KEY_0, std::nullopt},
    };
    // Open question of a practice test (no reveal): every key picks and the view stays.
    ItemView& view = show("row", PictureStyle::drawings, std::nullopt, false);
    std::vector<std::string> emitted;
    view.signalChosen().connect([&](const std::string& id) { emitted.push_back(id); });
    Gtk::Widget& first = requireByKey(view, "choice-A");
    for (const Case& c : cases) {
        picked.clear();
        pressKey(first, c.key);
        pumpFor(10);
        if (c.picks)
            EXPECT_EQ(picked, std::vector<std::string>{*c.picks}) << gdk_keyval_name(c.key);
        else
            EXPECT_TRUE(picked.empty()) << gdk_keyval_name(c.key);
    }
    EXPECT_EQ(emitted.size(), 7u);
    picked.clear();
    click(requireByKey(view, "choice-D"));
    EXPECT_EQ(picked, std::vector<std::string>{"D"});
    // Focus shows on the card the keyboard reached.
    EXPECT_TRUE(first.has_focus());
}

TEST_F(ItemViewTest, MarksAfterAnAnswer) {
    {
        // A wrong answer revealed: right and wrong marks, no card responds, the missing cell
        // turns over to the right picture.
        ItemView& view = show("matrix", PictureStyle::drawings, "B", true);
        EXPECT_NE(findByKey(requireByKey(view, "choice-A"), "mark-right"), nullptr);
        EXPECT_NE(findByKey(requireByKey(view, "choice-B"), "mark-wrong"), nullptr);
        EXPECT_EQ(findByKey(requireByKey(view, "choice-C"), "mark-wrong"), nullptr);
        EXPECT_TRUE(findAllByKey(view, "question-tile").empty());
        EXPECT_FALSE(view.chooseByKey(GDK_KEY_1));
        auto* card = dynamic_cast<Gtk::Button*>(&requireByKey(view, "choice-C"));
        ASSERT_NE(card, nullptr);
        card->clicked();
        EXPECT_TRUE(picked.empty());
    }
    {
        // A pick in a test: only highlighted, and another press still reaches the screen.
        ItemView& view = show("matrix", PictureStyle::drawings, "B", false);
        EXPECT_NE(findByKey(requireByKey(view, "choice-B"), "mark-picked"), nullptr);
        EXPECT_EQ(findByKey(view, "mark-right"), nullptr);
        EXPECT_NE(findByKey(view, "question-tile"), nullptr);
        click(requireByKey(view, "choice-C"));
        EXPECT_EQ(picked, std::vector<std::string>{"C"});
    }
}

TEST_F(ItemViewTest, MissingPicturesShowTheBrokenMarkAndOtherChoicesStillWork) {
    ItemView& view = show("broken");
    // The stem's second cell and choice B have no file in the pack.
    EXPECT_EQ(findAllByKey(view, "broken-picture").size(), 2u);
    Gtk::Widget& broken = requireByKey(requireByKey(view, "choice-B"), "broken-picture");
    // Its box keeps the picture's size, so nothing moves.
    EXPECT_EQ(broken.get_allocated_width(), int(std::ceil(120 * view.scale())));
    EXPECT_GT(inkedPixels(broken), 100); // the mark is drawn
    pressKey(requireByKey(view, "choice-A"), GDK_KEY_1);
    click(requireByKey(view, "choice-C"));
    EXPECT_EQ(picked, (std::vector<std::string>{"A", "C"}));
}

TEST_F(ItemViewTest, PictureStylesDrawGreyColourOrPhotographs) {
    struct Case {
        PictureStyle style;
        std::string key; // of the frog's picture
        unsigned colour;
    };
    const Case cases[] = {
        {PictureStyle::drawings, "picture", 0xff0000},
        {PictureStyle::testDay, "black-and-white", 0x4c4c4c}, // 0.299 x 255 = 76
        {PictureStyle::realistic, "photo", 0x0000ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pictureStyleName(c.style));
        ItemView& view = show("matrix", c.style);
        const auto pictures = findAllByKey(view, c.key);
        // Frog, fly, bear and the three answers; the tile is no picture.
        ASSERT_EQ(pictures.size(), 6u);
        const unsigned got = centreColour(*pictures.front());
        const auto near = [](unsigned a, unsigned b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 6)
                    return false;
            return true;
        };
        EXPECT_TRUE(near(got, c.colour)) << std::hex << got;
    }
    // Figures have no photographs: the realistic style keeps drawings for the whole item.
    ItemView& row = show("row", PictureStyle::realistic);
    EXPECT_FALSE(row.photos());
    EXPECT_TRUE(findAllByKey(row, "photo").empty());
    EXPECT_EQ(findAllByKey(row, "picture").size(), 8u);
}

TEST_F(ItemViewTest, ScaleFollowsTheWindow) {
    struct Case {
        int width, height;
        double low, high;
    };
    const Case cases[] = {
        {1920, 1080, 1.2, 1.8},
        {1280, 720, 1.0, 1.8},
        {800, 600, 0.9, 1.8},
        {900, 500, 0.5, 1.0}, // a short window is narrow: never above 1
    };
    for (const Case& c : cases) {
        ItemView& view = show("row", PictureStyle::drawings, std::nullopt, true, c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_GE(view.scale(), c.low);
        EXPECT_LE(view.scale(), c.high);
        // All five cards and the stem fit across.
        Gtk::Widget& last = requireByKey(view, "choice-E");
        int x = 0, y = 0;
        last.translate_coordinates(view, 0, 0, x, y);
        EXPECT_LE(x + last.get_allocated_width(), view.get_allocated_width());
    }
}

} // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
