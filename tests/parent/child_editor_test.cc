// The child editor and the parent page in a real window (under Xvfb): what a new child is
// saved as, refused nicknames, avatar and photo, the test date, deleting, the keyboard, and the
// parent page's way into the editor. Also the editor's form rules without a display.

#include "src/app_scope.h"
#include "src/parent/child_editor.h"
#include "src/parent/child_form.h"
#include "src/parent/parent_screen.h"
#include "src/platform.h"
#include "src/ui/control_key.h"
#include "src/ui/navigator.h"
#include "src/ui/snack_bar.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <fstream>

using namespace qv;
using namespace qv::testing;

namespace {

// testDateText gives weekday, month and day with no year, and "Not set" for no date; the cases
// include a leap day and a date before 1970.
TEST(ChildForm, TestDatesReadTheSameInEveryLocale) {
    struct Case {
        LocalDate date;
        const char* text;
    };
    const Case cases[] = {
        {{2024, 1, 5}, "Fri, Jan 5"},    {{2026, 12, 16}, "Wed, Dec 16"},
        {{2024, 2, 29}, "Thu, Feb 29"},  {{2000, 3, 1}, "Wed, Mar 1"},
        {{1969, 12, 31}, "Wed, Dec 31"}, {{2027, 6, 13}, "Sun, Jun 13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testDateText(c.date), c.text);
    EXPECT_EQ(testDateText(std::nullopt), "Not set");
}

// From 2026-12-16 the last offered day is 2028-01-01, and both ends count as inside. pickerStart
// opens at a future date as given, but at today for a past date or none.
TEST(ChildForm, ThePickerOffersTodayToNewYearOfTheYearAfterNext) {
    const LocalDate today{2026, 12, 16};
    const DateRange range = testDateRange(today);
    EXPECT_EQ(range.last, (LocalDate{2028, 1, 1}));
    EXPECT_TRUE(range.contains(today));
    EXPECT_TRUE(range.contains({2028, 1, 1}));
    EXPECT_FALSE(range.contains({2026, 12, 15}));
    EXPECT_FALSE(range.contains({2028, 1, 2}));
    EXPECT_EQ(pickerStart(LocalDate{2027, 3, 5}, today), (LocalDate{2027, 3, 5}));
    EXPECT_EQ(pickerStart(LocalDate{2025, 3, 5}, today), today) << "a past date opens at today";
    EXPECT_EQ(pickerStart(std::nullopt, today), today);
}

// "Zoë" is three characters but four bytes in UTF-8, so a byte count would show 4/20.
TEST(ChildForm, CountsCharactersNotBytes) {
    EXPECT_EQ(nicknameCounter(""), "0/20");
    EXPECT_EQ(nicknameCounter("Zoë"), "3/20");
}

// Whether a label at or below root shows exactly this text.
bool showsText(Gtk::Widget& root, const std::string& text) {
    // A matching label answers with its visibility; when it is hidden, that branch gives false and
    // the search goes on with its siblings.
    if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->get_text() == text)
        return label->is_visible();
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (showsText(*child, text))
                return true;
    return false;
}

// A file dialog that answers with a path given by the test (or none, as a cancel).
class FakeFiles : public engine::FileSelector {
public:
    // Every openFile call gets this path back; nullopt acts as a cancel. asked counts the calls.
    std::optional<std::string> path;
    int asked = 0;
    // Answers at once, inside the call, so the editor sees the result before the click returns.
    void openFile(std::string, std::vector<Filter>, Answer answer) override {
        ++asked;
        answer(path);
    }
    // Saving always answers as cancelled.
    void saveFile(std::string, std::string, std::vector<Filter>, Answer answer) override {
        answer(std::nullopt);
    }
};

// A window holding the app scope and a navigator, with a household of one pack.
class EditorTest : public AppStateFixture {
protected:
    // FakeFiles is installed before any editor exists; TearDown resets it.
    void SetUp() override {
        AppStateFixture::SetUp();
        files = std::make_shared<FakeFiles>();
        Platform::plugins().files = files;
    }
    // Children are saved and the household reloaded, each run to completion, before any widget is
    // built, so the editor and parent page see them from the start.
    void open(std::vector<ChildProfile> children = {}) {
        for (ChildProfile& c : children)
            runSync(state->saveChild(c));
        runSync(state->loadHousehold());
        // A non-owning pointer: the deleter does nothing because the fixture's state keeps
        // ownership of the AppState.
        shared = std::shared_ptr<AppState>(state.get(), [](AppState*) {});
        auto* scope = Gtk::make_managed<AppScope>(shared);
        first = Gtk::make_managed<Gtk::Box>();
        navigator = Gtk::make_managed<Navigator>(*first);
        // Snack bars last only 50 ms so the tests do not wait on them.
        navigator->snackBars().setDefaultMs(50);
        scope->pack_start(*navigator);
        window.set_default_size(800, 600);
        window.add(*scope);
        window.show_all();
        pumpFor(50);
    }
    // Pushes a fresh editor and starts a task that awaits its page: closed turns true when the
    // page finishes, and answer holds the saved child, or nullopt when it was deleted.
    ChildEditor& edit(std::optional<ChildProfile> child = std::nullopt) {
        editor = Gtk::make_managed<ChildEditor>(std::move(child));
        closed = false;
        answer.reset();
        // The coroutine lambda captures nothing and takes its inputs as parameters, which live in
        // the coroutine frame; a capture would live in the lambda object, a temporary gone once
        // this statement ends.
        scope.spawn(
            [](Task<std::optional<ChildProfile>> page, std::optional<ChildProfile>* out,
               bool* done) -> Task<void> {
                *out = co_await page;
                *done = true;
            }(navigator->push<ChildProfile>(*editor), &answer, &closed),
            "editor");
        // Waits until the editor is on top (depth 2) and mapped, then pumps 300 ms more before the
        // test touches it.
        EXPECT_TRUE(pumpUntil([&] { return navigator->depth() == 2 && editor->get_mapped(); }));
        pumpFor(300);
        return *editor;
    }
    void TearDown() override {
        Platform::plugins().files.reset();
        // The scope and its widgets leave the window before AppStateFixture::TearDown runs.
        window.remove();
        AppStateFixture::TearDown();
    }

    Gtk::Widget& key(const std::string& k) { return requireByKey(*navigator, k); }
    Gtk::Entry& nickname() { return dynamic_cast<Gtk::Entry&>(key("nickname")); }
    void save() {
        click(key("save-child"));
        pumpFor(100);
    }
    // The accessible description, or "" when none is set.
    std::string descriptionOf(const std::string& k) {
        AtkObject* a = gtk_widget_get_accessible(key(k).gobj());
        const char* d = atk_object_get_description(a);
        return d ? d : "";
    }
    // Gone from the window, not only closing.
    bool gone(const std::string& k) { return findByKey(*navigator, k) == nullptr; }
    // A chosen avatar is marked by the accessible description "Chosen".
    bool ringed(const std::string& k) { return descriptionOf(k) == "Chosen"; }
    // "" while no snack bar is showing.
    std::string snackText() {
        SnackBar* bar = navigator->snackBars().current();
        return bar ? textOf(requireByKey(*bar, "snack-bar-text")) : "";
    }
    // What has the focus, by the control key of the nearest keyed widget around it.
    std::string focusedKey() {
        // Walks up from the focused widget; its name holds the control key, while names starting
        // with "Gtk" or "gtkmm" are default type names and are skipped. No focus gives "".
        for (Gtk::Widget* w = window.get_focus(); w; w = w->get_parent()) {
            const std::string name = w->get_name();
            if (!name.empty() && name.find("Gtk") != 0 && name.find("gtkmm") != 0)
                return name;
        }
        return "";
    }

    std::shared_ptr<FakeFiles> files;
    Gtk::Window window;
    std::shared_ptr<AppState> shared;
    Gtk::Box* first = nullptr;
    Navigator* navigator = nullptr;
    ChildEditor* editor = nullptr;
    std::optional<ChildProfile> answer;
    bool closed = false;
    // Declared last, so it is destroyed first, before answer and closed that its task writes to.
    TaskScope scope;
};

TEST_F(EditorTest, ANewChildWithOnlyANicknameGetsTheDefaults) {
    open();
    edit();
    EXPECT_TRUE(showsText(*editor, "Add a child"));
    EXPECT_EQ(findByKey(*navigator, "delete-child"), nullptr) << "nothing to delete yet";
    EXPECT_EQ(textOf(key("test-date")), "Not set");
    EXPECT_FALSE(key("clear-test-date").is_visible());
    EXPECT_FALSE(key("remove-photo").get_parent()->is_visible());
    EXPECT_EQ(findByKey(*navigator, "avatar-photo"), nullptr);
    EXPECT_TRUE(ringed("avatar-vik"));

    // The counter counts the untrimmed text, 11 characters with the spaces, while the saved
    // nickname is trimmed.
    typeText(nickname(), "  Maya Lin ");
    EXPECT_EQ(textOf(key("nickname-counter")), "11/20");
    // Taken just before save, so createdAt must fall at or after it, with one second of slack
    // below.
    const auto before = std::chrono::system_clock::now();
    save();
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->nickname, "Maya Lin");
    EXPECT_EQ(answer->grade, "2");
    EXPECT_EQ(answer->test, "cogat");
    EXPECT_EQ(answer->avatar, "vik");
    EXPECT_FALSE(answer->photo);
    EXPECT_FALSE(answer->testDate);
    // A new child gets a generated id of 36 characters.
    EXPECT_EQ(answer->id.size(), 36u);
    EXPECT_GE(answer->createdAt, before - std::chrono::seconds(1));
    ASSERT_EQ(state->children().size(), 1u);
    EXPECT_EQ(state->children()[0], *answer) << "what was handed back is what was stored";
    // Saving pops the editor, leaving only the first page.
    EXPECT_EQ(navigator->depth(), 1u);
}

TEST_F(EditorTest, RefusedNicknamesStoreNothingAndShowTheComplaintUntilTheNextSave) {
    open();
    edit();
    struct Case {
        std::string typed;
        std::string complaint;
    };
    // Blank or spaces-only text gives one complaint; an address or a number gives the other.
    const Case cases[] = {
        {"", "Please enter a nickname"},
        {"    ", "Please enter a nickname"},
        {"maya@example.com", "Just a nickname, please (no emails or numbers)"},
        {"Maya 2017", "Just a nickname, please (no emails or numbers)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        typeText(nickname(), c.typed);
        save();
        EXPECT_TRUE(key("nickname-error").is_visible());
        EXPECT_EQ(textOf(key("nickname-error")), c.complaint);
        EXPECT_TRUE(state->children().empty());
        EXPECT_FALSE(closed);
    }
    // After the last case the error shows the number complaint; a valid nickname does not clear it
    // until save is pressed.
    typeText(nickname(), "Maya");
    EXPECT_EQ(textOf(key("nickname-error")), "Just a nickname, please (no emails or numbers)")
        << "editing alone does not clear the complaint";
    save();
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(state->children().size(), 1u);
}

TEST_F(EditorTest, AnEditedChildKeepsItsIdentityAndTakesTheNewChoices) {
    // testChild's avatar is fox, as the later checks show; the photo takes the ring from it while
    // set.
    ChildProfile maya = testChild("c1", "2", "cogat", "Maya");
    maya.photo = "bm90IGEgcGljdHVyZQ==";
    maya.testDate = localMidnight({2031, 3, 7});
    open({maya});
    edit(maya);
    EXPECT_TRUE(showsText(*editor, "Edit Maya"));
    EXPECT_EQ(textOf(key("test-date")), "Fri, Mar 7");
    EXPECT_TRUE(key("clear-test-date").is_visible());
    EXPECT_TRUE(key("avatar-photo").is_visible());
    EXPECT_TRUE(ringed("avatar-photo"));
    EXPECT_FALSE(ringed("avatar-fox")) << "no avatar is ringed while a photo is set";
    EXPECT_TRUE(key("remove-photo").get_parent()->is_visible());

    // Remove the photo: the ring comes back on the chosen avatar.
    click(key("remove-photo"));
    EXPECT_TRUE(ringed("avatar-fox"));
    EXPECT_FALSE(key("avatar-photo").get_parent()->is_visible());

    // Combos are set by id; id K shows as "Kindergarten".
    dynamic_cast<Gtk::ComboBoxText&>(key("grade")).set_active_id("K");
    dynamic_cast<Gtk::ComboBoxText&>(key("test")).set_active_id("nnat");
    EXPECT_EQ(dynamic_cast<Gtk::ComboBoxText&>(key("grade")).get_active_text(), "Kindergarten");
    click(key("clear-test-date"));
    EXPECT_EQ(textOf(key("test-date")), "Not set");
    typeText(nickname(), "Maya B");
    save();
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(answer);
    // Id and createdAt survive editing; every other field takes the new choice.
    EXPECT_EQ(answer->id, "c1");
    EXPECT_EQ(answer->createdAt, maya.createdAt);
    EXPECT_EQ(answer->nickname, "Maya B");
    EXPECT_EQ(answer->grade, "K");
    EXPECT_EQ(answer->test, "nnat");
    EXPECT_EQ(answer->avatar, "fox");
    EXPECT_FALSE(answer->photo);
    EXPECT_FALSE(answer->testDate);
    ASSERT_EQ(state->children().size(), 1u);
    EXPECT_EQ(state->children()[0].nickname, "Maya B");
}

TEST_F(EditorTest, ChoosingAnAvatarAfterAPhotoDropsThePhoto) {
    ChildProfile maya = testChild("c1", "2", "cogat", "Maya");
    maya.photo = "bm90IGEgcGljdHVyZQ==";
    open({maya});
    edit(maya);
    // Choosing robot drops the photo, so both the photo tile and the remove button are hidden.
    click(key("avatar-robot"));
    EXPECT_TRUE(ringed("avatar-robot"));
    EXPECT_FALSE(ringed("avatar-fox"));
    EXPECT_FALSE(key("avatar-photo").get_parent()->is_visible());
    EXPECT_FALSE(key("remove-photo").get_parent()->is_visible());
    save();
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(answer->avatar, "robot");
    EXPECT_FALSE(answer->photo);
}

// Three tries in order: a cancel changes nothing, a text file named .png brings up a snack bar,
// and a real 40×30 PNG becomes the photo.
TEST_F(EditorTest, AChosenPictureBecomesThePhotoAndAFailedOneSaysSo) {
    TempDir dir;
    const std::string notPicture = dir.path() + "/notes.png";
    std::ofstream(notPicture) << "not a picture";
    const std::string picture = dir.path() + "/face.png";
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 40, 30);
    pixbuf->fill(0x3366ccff);
    pixbuf->save(picture, "png");

    open();
    edit();
    files->path = std::nullopt; // cancelled: nothing changes
    click(key("choose-photo"));
    pumpFor(100);
    EXPECT_EQ(files->asked, 1);
    EXPECT_EQ(findByKey(*navigator, "avatar-photo"), nullptr);

    files->path = notPicture;
    click(key("choose-photo"));
    ASSERT_TRUE(pumpUntil([&] { return !snackText().empty(); }));
    EXPECT_EQ(snackText(), "Couldn't open that picture. Please choose another.");
    EXPECT_EQ(findByKey(*navigator, "avatar-photo"), nullptr);

    files->path = picture;
    click(key("choose-photo"));
    ASSERT_TRUE(pumpUntil([&] {
        Gtk::Widget* photo = findByKey(*navigator, "avatar-photo");
        return photo && photo->is_visible();
    }));
    EXPECT_TRUE(ringed("avatar-photo"));
    EXPECT_FALSE(ringed("avatar-vik"));
    EXPECT_TRUE(key("remove-photo").get_parent()->is_visible());
    typeText(nickname(), "Maya");
    save();
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(answer && answer->photo);
    // The photo is stored as base64 text; decoding and loading it shows the 40×30 picture was
    // saved as 256×256.
    auto stored = Gdk::PixbufLoader::create();
    gsize length = 0;
    // g_base64_decode allocates the buffer, so it is freed once the loader has it.
    guchar* bytes = g_base64_decode(answer->photo->c_str(), &length);
    stored->write(bytes, length);
    stored->close();
    g_free(bytes);
    EXPECT_EQ(stored->get_pixbuf()->get_width(), 256);
    EXPECT_EQ(stored->get_pixbuf()->get_height(), 256);
}

TEST_F(EditorTest, DeletingAsksFirstAndCancelKeepsTheChild) {
    const ChildProfile maya = testChild("c1", "2", "cogat", "Maya");
    open({maya, testChild("c2", "5", "olsat", "Leo")});
    edit(maya);
    click(key("delete-child"));
    // The dialog opens asynchronously, so the test waits for it before reading its labels.
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*navigator, "delete-child-dialog"); }));
    EXPECT_EQ(textOf(key("delete-child-dialog-title")), "Delete Maya?");
    Gtk::Widget& cancel = key("dialog-cancel");
    EXPECT_EQ(textOf(cancel), "Cancel");
    EXPECT_EQ(textOf(key("dialog-confirm")), "Delete");
    EXPECT_TRUE(cancel.has_focus()) << "a question that destroys data defaults to Cancel";
    click(cancel);
    ASSERT_TRUE(pumpUntil([&] { return gone("delete-child-dialog"); }));
    EXPECT_EQ(state->children().size(), 2u);
    EXPECT_FALSE(closed);

    // Second attempt: confirming removes c1, hands back no child and pops the editor.
    click(key("delete-child"));
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*navigator, "dialog-confirm"); }));
    click(key("dialog-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_FALSE(answer) << "a deleted child is not handed back";
    ASSERT_EQ(state->children().size(), 1u);
    EXPECT_EQ(state->children()[0].id, "c2");
    EXPECT_EQ(navigator->depth(), 1u);
}

TEST_F(EditorTest, TheTestDateComesFromTheCalendarWithinItsRange) {
    open();
    edit();
    // The range is computed from the real clock, so every date here is relative to today.
    const LocalDate today = localDate(std::chrono::system_clock::now());
    click(key("pick-test-date"));
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*navigator, "test-date-calendar"); }));
    auto& calendar = dynamic_cast<Gtk::Calendar&>(key("test-date-calendar"));
    Gtk::Widget& ok = key("test-date-ok");
    // Yesterday (in the month before on the 1st) is refused.
    const LocalDate yesterday = today.previous();
    // select_month takes a zero-based month. On the 1st, yesterday falls in the month before, so
    // month and year come from yesterday, not today.
    calendar.select_month(unsigned(yesterday.month - 1), unsigned(yesterday.year));
    calendar.select_day(unsigned(yesterday.day));
    EXPECT_FALSE(ok.get_sensitive());
    EXPECT_TRUE(key("test-date-outside").is_visible());
    // Out of range at the far end too.
    calendar.select_month(0, unsigned(today.year + 2));
    calendar.select_day(2);
    EXPECT_FALSE(ok.get_sensitive());
    calendar.select_day(1);
    EXPECT_TRUE(ok.get_sensitive());
    click(ok);
    ASSERT_TRUE(pumpUntil([&] { return gone("test-date-calendar"); }));
    EXPECT_EQ(textOf(key("test-date")), testDateText(LocalDate{today.year + 2, 1, 1}));
    EXPECT_TRUE(key("clear-test-date").is_visible());

    // A cancelled picker changes nothing.
    click(key("pick-test-date"));
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*navigator, "test-date-cancel"); }));
    // Today is a valid day, but cancel must discard it and keep the chosen New Year date.
    dynamic_cast<Gtk::Calendar&>(key("test-date-calendar")).select_day(unsigned(today.day));
    click(key("test-date-cancel"));
    // modalCount reaching 0 means the picker has closed.
    ASSERT_TRUE(pumpUntil([&] { return navigator->modalCount() == 0; }));
    EXPECT_EQ(textOf(key("test-date")), testDateText(LocalDate{today.year + 2, 1, 1}));

    typeText(nickname(), "Maya");
    save();
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(answer && answer->testDate);
    // The stored value is a time point; localDate turns it back into the calendar day.
    EXPECT_EQ(localDate(*answer->testDate), (LocalDate{today.year + 2, 1, 1}));
}

TEST_F(EditorTest, TabFollowsTheFormAndArrowsMoveAmongAvatars) {
    open();
    edit();
    nickname().grab_focus();
    std::vector<std::string> order = {"nickname"};
    // Up to 12 Tab presses, stopping at save-child, so focus that never arrives cannot loop
    // forever.
    for (int i = 0; i < 12 && order.back() != "save-child"; ++i) {
        pressKey(*window.get_focus(), GDK_KEY_Tab);
        pumpFor(10);
        order.push_back(focusedKey());
    }
    // Only the chosen avatar, vik, is a Tab stop, since the row counts as one stop; take-photo is
    // expected only when the editor shows it.
    std::vector<std::string> expected = {"nickname", "avatar-vik", "choose-photo"};
    if (findByKey(*navigator, "take-photo"))
        expected.push_back("take-photo");
    for (const char* k : {"grade", "test", "pick-test-date", "save-child"})
        expected.push_back(k);
    EXPECT_EQ(order, expected);

    // The avatar row is one stop; the arrows move along it and Space chooses.
    key("avatar-vik").grab_focus();
    // Right goes from vik to fox; End jumps to the last avatar, flower; Left steps back to robot.
    pressKey(*window.get_focus(), GDK_KEY_Right);
    EXPECT_EQ(focusedKey(), "avatar-fox");
    pressKey(*window.get_focus(), GDK_KEY_End);
    EXPECT_EQ(focusedKey(), "avatar-flower");
    pressKey(*window.get_focus(), GDK_KEY_Left);
    EXPECT_EQ(focusedKey(), "avatar-robot");
    EXPECT_TRUE(ringed("avatar-vik")) << "moving does not choose";
    pressKey(*window.get_focus(), GDK_KEY_space);
    pumpFor(20);
    EXPECT_TRUE(ringed("avatar-robot"));
    pressKey(*window.get_focus(), GDK_KEY_Tab);
    EXPECT_EQ(focusedKey(), "choose-photo");
    pressKey(*window.get_focus(), GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(focusedKey(), "avatar-robot") << "back to the chosen one";
}

// The parent page: a row per child with its edit button, and adding a child.
TEST_F(EditorTest, TheParentPageEditsAndAddsChildren) {
    // Rows are keyed "edit-child-" plus the child id; pushing the parent page gives depth 2, and
    // an editor opened from it gives depth 3.
    open({testChild("c1", "2", "cogat", "Maya"), testChild("c2", "K", "nnat", "Leo")});
    auto* parent = Gtk::make_managed<ParentScreen>();
    navigator->push(*parent);
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*parent, "edit-child-c2"); }));
    EXPECT_TRUE(findByKey(*parent, "edit-child-c1"));

    click(key("edit-child-c2"));
    ASSERT_TRUE(pumpUntil([&] { return navigator->depth() == 3; }));
    pumpFor(300);
    EXPECT_EQ(nickname().get_text(), "Leo");
    EXPECT_EQ(dynamic_cast<Gtk::ComboBoxText&>(key("grade")).get_active_id(), "K");
    // Going back from the editor must remove it before the add button is used.
    ASSERT_TRUE(navigator->back());
    ASSERT_TRUE(pumpUntil([&] { return gone("nickname"); }));

    click(key("add-child"));
    ASSERT_TRUE(pumpUntil([&] { return navigator->depth() == 3; }));
    pumpFor(300);
    typeText(nickname(), "Ana");
    click(key("save-child"));
    // Saving pops the editor back to the parent page, depth 2.
    ASSERT_TRUE(pumpUntil([&] { return navigator->depth() == 2; }));
    ASSERT_EQ(state->children().size(), 3u);
    // The new child is last in the stored list, and its row must appear on the page already
    // showing.
    const std::string id = state->children().back().id;
    EXPECT_TRUE(pumpUntil([&] { return findByKey(*parent, "edit-child-" + id); }))
        << "the new child has its row";
}

} // namespace

int main(int argc, char** argv) {
    // Gtk::Main starts GTK and takes out its own options from argv before gtest parses the rest.
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
