// The navigator in a real window (under Xvfb): pages pushed and popped with typed answers,
// dropped pages, dialogs, sheets and snack bars, Escape and Enter, focus moves, and reduced
// motion.
#include "src/ui/bottom_sheet.h"
#include "src/ui/control_key.h"
#include "src/ui/dialog.h"
#include "src/ui/navigator.h"
#include "src/ui/snack_bar.h"
#include "src/ui/weak_widget.h"
#include "tests/support/run_sync.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using testing::pumpFor;
using testing::pumpUntil;

// Minimal local helpers: find a control by key, press keys and tap a widget's own window the
// way the display server would deliver them.
Gtk::Widget* findByKey(Gtk::Widget& root, const std::string& key) {
    // Depth-first, parent before children, so the first widget whose name equals the key wins; the
    // tests compare keys against get_name() here and in focused(), so a key is read back through
    // the widget's name.
    if (root.get_name() == key)
        return &root;
    // Only Gtk::Container children are searched, through get_children(), so a control reachable
    // only as an internal child of a composite widget is not found and yields nullptr.
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = findByKey(*child, key))
                return found;
    return nullptr;
}

// Builds the key event pair itself and hands each to gtk_main_do_event, so the press is handled
// synchronously before this returns and the test can check results without pumping the loop.
void pressKey(Gtk::Window& window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
    GdkDisplay* display = gdk_display_get_default();
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    // Shift+Tab arrives as ISO_Left_Tab on the Tab key.
    const guint physical = keyval == GDK_KEY_ISO_Left_Tab ? GDK_KEY_Tab : keyval;
    // GTK wants a real hardware keycode and group, taken from the keymap; a keyval with no entry
    // fails here, and ASSERT_TRUE then returns from pressKey only, leaving the calling test to go
    // on.
    ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), physical,
                                                  &keys, &n) &&
                n > 0);
    // A press and then a release, as a keyboard sends them; handlers that act on release would
    // miss a lone press.
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // The event holds its own reference to the window; gdk_event_free drops it, so the
        // g_object_ref keeps the window's count balanced.
        event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = state;
        // The first keymap entry is enough: only one keycode is needed to make the event look like
        // it came from a key.
        event->key.hardware_keycode = guint16(keys[0].keycode);
        event->key.group = guint8(keys[0].group);
        // Key events are tied to the seat's keyboard device; without a device GTK's per-device
        // handling has nothing to route by.
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    // The entries array is allocated by gdk_keymap_get_entries_for_keyval and is the caller's to
    // free.
    g_free(keys);
}

// Walks the GdkWindow tree below parent and returns the first window whose user data is the
// widget, i.e. a window the widget itself created; a widget drawing into its parent's window has
// none and gets nullptr.
GdkWindow* inputWindowOf(GdkWindow* parent, GtkWidget* widget) {
    for (GList* l = gdk_window_peek_children(parent); l; l = l->next) {
        auto* child = GDK_WINDOW(l->data);
        gpointer owner = nullptr;
        gdk_window_get_user_data(child, &owner);
        if (owner == widget)
            return child;
        if (GdkWindow* found = inputWindowOf(child, widget))
            return found;
    }
    return nullptr;
}

// A tap (press and release) at the middle of the widget's own input window.
void tap(Gtk::Window& window, Gtk::Widget& widget) {
    // Taps are delivered to the widget's own input window, not the toplevel, so a tap on a widget
    // without one is a test failure rather than a click at some other place.
    GdkWindow* target = inputWindowOf(window.get_window()->gobj(), widget.gobj());
    ASSERT_NE(target, nullptr) << widget.get_name() << " has no input window";
    GdkDisplay* display = gdk_display_get_default();
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(target));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.button = 1;
        // Event coordinates are relative to the target window, so half its width and height is its
        // middle whatever its position on screen.
        event->button.x = gdk_window_get_width(target) / 2.0;
        event->button.y = gdk_window_get_height(target) / 2.0;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

// "Calm" means GTK animations off: setCalm(true) sets gtk-enable-animations to false, which the
// motion test relies on to make transitions immediate.
void setCalm(bool calm) {
    Gtk::Settings::get_default()->property_gtk_enable_animations() = !calm;
}

// The answer an awaiting frame received, once it has.
template <class T> struct Awaited {
    // Set only after the awaited task resumed; stays false if the coroutine is never resumed.
    bool done = false;
    std::optional<T> value;
};

// Waits on the task, stores its answer and then marks done, so a test that sees done can trust
// value.
template <class T> Task<void> collect(Task<std::optional<T>> task, Awaited<T>* out) {
    out->value = co_await task;
    out->done = true;
}

// A separate helper because confirm answers a plain bool rather than an optional.
Task<void> collectBool(Task<bool> task, Awaited<bool>* out) {
    out->value = co_await task;
    out->done = true;
}

// A page with two buttons, keyed by name.
Gtk::Box* page(const std::string& name) {
    // For name "second" this yields a box keyed "second" holding buttons "second-a" and
    // "second-b", in that focus order; all are managed, so the container they end up in owns them.
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    setControlKey(*box, name);
    for (const char* part : {"-a", "-b"}) {
        auto* button = Gtk::make_managed<Gtk::Button>(name + part);
        setControlKey(*button, name + part);
        box->pack_start(*button, Gtk::PACK_SHRINK);
    }
    return box;
}

// Whether a widget still exists: null once it is destroyed.
std::shared_ptr<WeakWidget> watch(Gtk::Widget& w) {
    // Shared so lambdas in pumpUntil can poll it after the watched page may already be gone.
    return std::make_shared<WeakWidget>(&w);
}

// Each test gets a fresh 800x600 window whose Navigator starts with the page "first", so depth is
// 1 at the start.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        // Animations are off before anything is built, so pushes, dialogs and sheets land in place
        // at the call.
        setCalm(true);
        window_ = std::make_unique<Gtk::Window>();
        window_->set_default_size(800, 600);
        nav_ = Gtk::make_managed<Navigator>(*page("first"));
        window_->add(*nav_);
        window_->show_all();
        // Synthetic events need realized GdkWindows, so setup waits until the navigator is mapped;
        // pumpFor(20) then lets pending layout and drawing settle.
        ASSERT_TRUE(pumpUntil([&] { return nav_->get_mapped(); }));
        pumpFor(20);
    }
    void TearDown() override {
        // The task scope goes first, so frames still awaiting a page or dialog are dropped before
        // the widgets they point at are destroyed with the window.
        scope_.reset();
        window_.reset();
        pumpFor(10);
    }

    // On a missing key the test fails through EXPECT_NE and the navigator is returned instead, so
    // callers always get a reference and the test goes on.
    Gtk::Widget& key(const std::string& k) {
        Gtk::Widget* w = findByKey(*window_, k);
        EXPECT_NE(w, nullptr) << "no control " << k;
        return w ? *w : *nav_;
    }
    bool has(const std::string& k) { return findByKey(*window_, k) != nullptr; }
    // An empty string stands for no focused widget.
    std::string focused() {
        Gtk::Widget* w = window_->get_focus();
        return w ? std::string(w->get_name()) : "";
    }

    std::unique_ptr<Gtk::Window> window_;
    Navigator* nav_ = nullptr;
    std::unique_ptr<TaskScope> scope_ = std::make_unique<TaskScope>();
};

TEST_F(Navigation, APushedPageAnswersItsPusher) {
    struct Case {
        const char* name;
        std::function<void(Navigator&, Gtk::Widget& page)> leave;
        std::optional<int> answer;
    };
    // Every way of leaving the pushed page; only pop(42) and close(..., 7) deliver an answer, all
    // the others resolve the push with nullopt.
    const std::vector<Case> cases = {
        {"pop with an answer", [](Navigator& n, Gtk::Widget&) { n.pop(42); }, 42},
        {"pop without", [](Navigator& n, Gtk::Widget&) { n.pop(); }, std::nullopt},
        {"close from inside",
         [](Navigator& n, Gtk::Widget& p) { n.close(*findByKey(p, "second-b"), 7); }, 7},
        {"back (Escape's way)", [](Navigator& n, Gtk::Widget&) { n.back(); }, std::nullopt},
        {"replaced", [](Navigator& n, Gtk::Widget&) { n.replace(*page("other")); }, std::nullopt},
        {"popped past", [](Navigator& n, Gtk::Widget&) { n.popToFirst(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings each case back to depth 1, since the previous case may have left a page pushed.
        nav_->popToFirst();
        Awaited<int> got;
        Gtk::Box* second = page("second");
        auto alive = watch(*second);
        // push<int> returns a task resolving to an optional<int>; spawning it in scope_ ties the
        // awaiting frame to the fixture's lifetime.
        scope_->spawn(collect(nav_->push<int>(*second), &got));
        EXPECT_EQ(nav_->depth(), 2u);
        EXPECT_EQ(&nav_->top(), second);
        EXPECT_FALSE(got.done);
        c.leave(*nav_, *second);
        // No loop turn happens between leave and this check, so the answer must reach the awaiting
        // frame synchronously.
        ASSERT_TRUE(got.done);
        EXPECT_EQ(got.value, c.answer);
        // The page is gone once the loop turns; nothing of it stays in the stack.
        EXPECT_TRUE(pumpUntil([&] { return !alive->get(); }, 2000));
    }
}

// Three pages are pushed over "first", the last awaited from a scope that ends at once.
TEST_F(Navigation, EveryDroppedPageAnswersNoneAndAGoneAwaiterIsNotResumed) {
    Awaited<int> lower, upper, orphan;
    scope_->spawn(collect(nav_->push<int>(*page("p1")), &lower));
    scope_->spawn(collect(nav_->push<int>(*page("p2")), &upper));
    {
        // A frame whose owner went away while it waited must never run again.
        TaskScope gone;
        gone.spawn(collect(nav_->push<int>(*page("p3")), &orphan));
    }
    // "first" plus p1, p2 and p3: the orphan's page is still on the stack although its awaiter's
    // scope is gone.
    EXPECT_EQ(nav_->depth(), 4u);
    nav_->popToFirst();
    EXPECT_TRUE(lower.done && upper.done);
    EXPECT_EQ(lower.value, std::nullopt);
    EXPECT_EQ(upper.value, std::nullopt);
    // Popping p3 must not resume a frame whose TaskScope was destroyed, so orphan.done stays
    // false.
    EXPECT_FALSE(orphan.done);
    // At depth 1, pop() returns false and changes nothing.
    EXPECT_FALSE(nav_->pop()) << "the first page never pops";
    EXPECT_EQ(nav_->depth(), 1u);
}

TEST_F(Navigation, FocusMovesIntoAPushedPageAndBackAfterPop) {
    key("first-b").grab_focus();
    ASSERT_EQ(focused(), "first-b");
    // Focus moves to the first control of the new page, "second-a", not to the first control of
    // the window.
    nav_->push(*page("second"));
    EXPECT_EQ(focused(), "second-a");
    nav_->pop();
    EXPECT_EQ(focused(), "first-b");

    // What had the focus was rebuilt away meanwhile: the page's first control gets it.
    key("first-b").grab_focus();
    nav_->push(*page("third"));
    Gtk::Widget& gone = key("first-b");
    // Takes the remembered focus target out of the first page before the pop, so the navigator
    // cannot give focus back to it.
    static_cast<Gtk::Container*>(gone.get_parent())->remove(gone);
    nav_->pop();
    EXPECT_EQ(focused(), "first-a");
}

TEST_F(Navigation, EscapeClosesTheDialogFirstThenThePage) {
    nav_->push(*page("second"));
    Awaited<bool> answer;
    DialogQuestion question;
    question.title = "Delete Sam?";
    // The dialog is opened from a control on the pushed page, so it belongs to that page;
    // modalCount counts it.
    scope_->spawn(collectBool(confirm(key("second-a"), question), &answer));
    ASSERT_EQ(nav_->modalCount(), 1u);

    // The first Escape answers the open dialog with false and leaves the page stack alone.
    pressKey(*window_, GDK_KEY_Escape);
    ASSERT_TRUE(answer.done);
    EXPECT_EQ(answer.value, false);
    EXPECT_EQ(nav_->modalCount(), 0u);
    EXPECT_EQ(nav_->depth(), 2u);

    // With no dialog left, Escape goes back one page.
    pressKey(*window_, GDK_KEY_Escape);
    EXPECT_EQ(nav_->depth(), 1u);
    pressKey(*window_, GDK_KEY_Escape); // on the first page: nothing to do
    EXPECT_EQ(nav_->depth(), 1u);
}

TEST_F(Navigation, EnterPressesTheDefaultWhichIsCancelForDestructiveQuestions) {
    struct Case {
        bool destructive;
        const char* focusedKey;
        bool answer;
    };
    // The destructive question puts focus on Cancel so Enter declines; the plain one puts it on
    // Confirm so Enter accepts.
    for (const Case& c :
         {Case{true, "dialog-cancel", false}, Case{false, "dialog-confirm", true}}) {
        SCOPED_TRACE(c.focusedKey);
        key("first-b").grab_focus();
        Awaited<bool> answer;
        DialogQuestion question;
        question.title = "Delete all data on this device?";
        question.text = "It can't be undone.";
        question.confirmLabel = "Delete everything";
        question.destructive = c.destructive;
        // The focus on "first-b" set just above is where it must return after the answer.
        scope_->spawn(collectBool(confirm(*nav_, question), &answer));
        EXPECT_EQ(focused(), c.focusedKey);

        // Announced as a dialog named by its title.
        AtkObject* a = gtk_widget_get_accessible(key("dialog").gobj());
        // The accessible object is read from the widget keyed "dialog", which screen readers
        // announce by role and name.
        EXPECT_EQ(atk_object_get_role(a), ATK_ROLE_DIALOG);
        EXPECT_STREQ(atk_object_get_name(a), "Delete all data on this device?");

        pressKey(*window_, GDK_KEY_Return);
        ASSERT_TRUE(answer.done);
        EXPECT_EQ(answer.value, c.answer);
        EXPECT_EQ(focused(), "first-b") << "the focus goes back to where it was";
        // The dialog may leave the tree only after a loop turn, so the check waits up to 2000 ms.
        EXPECT_TRUE(pumpUntil([&] { return !has("dialog"); }, 2000));
    }
}

// A dialog with an entry, Cancel and one answer returning 1, with initial focus on the entry.
TEST_F(Navigation, TheFocusStaysInsideAnOpenDialog) {
    auto* dialog = Gtk::make_managed<Dialog>("Grown-ups only");
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    setControlKey(*entry, "gate-answer");
    dialog->body().pack_start(*entry);
    dialog->addCancel();
    dialog->addAnswer("Continue", "gate-ok", 1);
    dialog->setInitialFocus(*entry);
    Awaited<int> answer;
    scope_->spawn(collect(showDialog<int>(*nav_, *dialog), &answer));
    EXPECT_EQ(focused(), "gate-answer");
    std::vector<std::string> seen;
    // Four Tabs from the entry trace the whole cycle: Cancel, then the "gate-ok" answer in the
    // order they were added, then around to the entry again and on to Cancel, never leaving the
    // dialog.
    for (int i = 0; i < 4; ++i) {
        pressKey(*window_, GDK_KEY_Tab);
        seen.push_back(focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog-cancel", "gate-ok", "gate-answer",
                                              "dialog-cancel"}));
    // pressKey maps ISO_Left_Tab to the Tab key's keycode; from Cancel, one backward step wraps to
    // the entry.
    pressKey(*window_, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(focused(), "gate-answer") << "going backwards wraps too";

    // Clicking the answer button resolves the dialog with the value given to addAnswer, here 1.
    static_cast<Gtk::Button&>(key("gate-ok")).clicked();
    ASSERT_TRUE(answer.done);
    EXPECT_EQ(answer.value, 1);
}

TEST_F(Navigation, ASheetClosesOnATapOutsideOrEscapeButNotOnATapInside) {
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"tap on the scrim", [&] { tap(*window_, key("sheet-scrim")); }},
        {"Escape", [&] { pressKey(*window_, GDK_KEY_Escape); }},
    };
    // Each close method is run against a fresh sheet after first checking that a tap inside the
    // sheet and a choice inside it behave as expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto* sheet = Gtk::make_managed<BottomSheet>("Choose a test");
        auto* choice = Gtk::make_managed<Gtk::Button>("Mini test");
        setControlKey(*choice, "test-mini");
        // The lambda keeps a raw pointer to the sheet; it only runs while the button, and so the
        // sheet holding it, still exists.
        choice->signal_clicked().connect([sheet] { sheet->close(std::string("mini")); });
        sheet->content().pack_start(*choice);
        Awaited<std::string> answer;
        scope_->spawn(collect(showSheet<std::string>(key("first-a"), *sheet), &answer));
        // Lets the sheet get realized, so tap can find its input window and the scrim's.
        pumpFor(20);
        // A tap on the sheet's own area away from its button must not dismiss it: no answer and
        // one modal still open.
        tap(*window_, *sheet); // a tap on the sheet itself, away from its controls
        EXPECT_FALSE(answer.done);
        EXPECT_EQ(nav_->modalCount(), 1u);
        static_cast<Gtk::Button&>(key("test-mini")).clicked();
        EXPECT_TRUE(answer.done) << "the choice answers";
        EXPECT_EQ(answer.value, "mini");
        ASSERT_TRUE(pumpUntil([&] { return !has("sheet"); }, 2000));

        // A second sheet, this time left without a choice, to be dismissed by the case's close
        // method.
        sheet = Gtk::make_managed<BottomSheet>("Choose a test");
        Awaited<std::string> dismissed;
        scope_->spawn(collect(showSheet<std::string>(key("first-a"), *sheet), &dismissed));
        pumpFor(20);
        c.close();
        ASSERT_TRUE(dismissed.done);
        EXPECT_EQ(dismissed.value, std::nullopt);
        EXPECT_EQ(nav_->modalCount(), 0u);
        // Dismissing a sheet answers nullopt and leaves the page stack at depth 1.
        EXPECT_EQ(nav_->depth(), 1u) << "closing the sheet does not go back";
        ASSERT_TRUE(pumpUntil([&] { return !has("sheet"); }, 2000));
    }
}

TEST_F(Navigation, LayersBelongToTheirPage) {
    // A dialog over a page that is popped closes with it.
    nav_->push(*page("second"));
    Awaited<bool> answer;
    DialogQuestion question;
    question.title = "Leave the test?";
    scope_->spawn(collectBool(confirm(key("second-a"), question), &answer));
    // A control under an open dialog is not on top, even though its page is the top page.
    EXPECT_FALSE(nav_->onTop(key("second-a"))) << "a dialog covers it";
    // Popping the page also closes its dialog, which answers false as if declined.
    nav_->pop();
    ASSERT_TRUE(answer.done);
    EXPECT_EQ(answer.value, false);
    EXPECT_EQ(nav_->modalCount(), 0u);
    EXPECT_TRUE(nav_->onTop(key("first-a")));

    // An action that ends after its page left opens nothing.
    Gtk::Box* third = page("third");
    // The third page is pushed and popped before any question is asked from it.
    nav_->push(*third);
    // The control is looked up inside the page itself, since the window search would fail once the
    // page is popped.
    Gtk::Widget* inside = findByKey(*third, "third-a");
    nav_->pop();
    Awaited<bool> late;
    // A confirm from a control whose page is no longer open answers false at once and opens
    // nothing.
    scope_->spawn(collectBool(confirm(*inside, question), &late));
    EXPECT_TRUE(late.done);
    EXPECT_EQ(late.value, false);
    EXPECT_EQ(nav_->modalCount(), 0u);
    EXPECT_FALSE(nav_->close(*inside)) << "no longer open";
}

// Names of notifications that started showing, as a screen reader hears of them.
std::vector<std::string> announced;

// An ATK emission hook for state-change: values hold the object, the state name and its new
// boolean; only notifications turning "showing" on are recorded; returning TRUE keeps the hook
// installed.
gboolean onStateChange(GSignalInvocationHint*, guint n, const GValue* values, gpointer) {
    if (n < 3)
        return TRUE;
    auto* object = ATK_OBJECT(g_value_get_object(&values[0]));
    const gchar* state = g_value_get_string(&values[1]);
    if (atk_object_get_role(object) == ATK_ROLE_NOTIFICATION && g_strcmp0(state, "showing") == 0 &&
        g_value_get_boolean(&values[2]))
        announced.push_back(atk_object_get_name(object));
    return TRUE;
}

TEST_F(Navigation, SnackBarsShowOneAtATimeAndAreAnnounced) {
    // Installed before any snack bar is shown, so the first announcement is not missed.
    const guint listener =
        atk_add_global_event_listener(onStateChange, "ATK:AtkObject:state-change");
    announced.clear();
    // 150 ms per snack bar keeps the two-bar queue within the 3000 ms waits below.
    nav_->snackBars().setDefaultMs(150);
    // The current bar's accessible name, or an empty string when no bar is showing.
    auto current = [&]() -> std::string {
        SnackBar* bar = nav_->snackBars().current();
        return bar ? atk_object_get_name(gtk_widget_get_accessible(GTK_WIDGET(bar->gobj()))) : "";
    };
    showSnackBar(key("first-a"), "Progress exported.");
    showSnackBar(key("first-a"), "Copied. Paste it into a message.");
    EXPECT_EQ(current(), "Progress exported.");
    // Only one bar shows; the second counts as waiting until the first's time runs out.
    EXPECT_EQ(nav_->snackBars().waiting(), 1u) << "the second waits its turn";
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(key("snack-bar").gobj())),
              ATK_ROLE_NOTIFICATION);
    ASSERT_TRUE(pumpUntil([&] { return current() == "Copied. Paste it into a message."; }, 3000));
    ASSERT_TRUE(pumpUntil([&] { return nav_->snackBars().current() == nullptr; }, 3000));
    EXPECT_FALSE(has("snack-bar")) << "gone after its time";
    // Each bar is announced once, in the order shown.
    EXPECT_EQ(announced,
              (std::vector<std::string>{"Progress exported.", "Copied. Paste it into a message."}));
    // The listener is process-wide and writes to the global list, so it is removed at the end.
    atk_remove_global_event_listener(listener);
}

TEST_F(Navigation, ASnackBarThatStaysGivesWayAndItsActionRunsOnce) {
    nav_->snackBars().setDefaultMs(100);
    auto current = [&]() -> std::string {
        SnackBar* bar = nav_->snackBars().current();
        return bar ? atk_object_get_name(gtk_widget_get_accessible(GTK_WIDGET(bar->gobj()))) : "";
    };
    int updates = 0;
    SnackBarMessage sticky;
    sticky.text = "A new version is ready.";
    sticky.actionLabel = "Update";
    sticky.action = [&] { ++updates; };
    // ms = 0 keeps the bar up with a close button until it is closed or another bar arrives.
    sticky.ms = 0;
    showSnackBar(*nav_, sticky);
    // 300 ms is three times the 100 ms default, long enough for a timed bar to have gone.
    pumpFor(300);
    EXPECT_EQ(current(), "A new version is ready.") << "it stays past the default time";
    EXPECT_TRUE(has("snack-bar-close"));
    static_cast<Gtk::Button&>(key("snack-bar-action")).clicked();
    // A second click after the first must not run the action again: updates stays 1.
    static_cast<Gtk::Button&>(key("snack-bar-action")).clicked();
    EXPECT_EQ(updates, 1);
    ASSERT_TRUE(pumpUntil([&] { return nav_->snackBars().current() == nullptr; }, 3000));

    // A staying bar followed by a timed one: the timed bar must appear without the staying one
    // being closed, and its action must not run.
    showSnackBar(*nav_, sticky);
    showSnackBar(*nav_, "Progress exported.");
    ASSERT_TRUE(pumpUntil([&] { return current() == "Progress exported."; }, 3000));
    EXPECT_EQ(updates, 1);
}

TEST_F(Navigation, ReducedMotionJumpsAndMotionSlides) {
    Gtk::Stack* stack = nullptr;
    // The navigator's Gtk::Stack child is found by type, so its transition state can be checked;
    // the last stack child found is kept.
    for (Gtk::Widget* child : nav_->get_children())
        if (auto* s = dynamic_cast<Gtk::Stack*>(child))
            stack = s;
    ASSERT_NE(stack, nullptr);

    // Calm: everything is in place at the call.
    nav_->push(*page("calm"));
    EXPECT_FALSE(stack->get_transition_running());
    auto* dialog = Gtk::make_managed<Dialog>("Calm");
    dialog->addCancel();
    Awaited<int> calmAnswer;
    scope_->spawn(collect(showDialog<int>(*nav_, *dialog), &calmAnswer));
    // With animations off, the dialog panel is fully opaque on open and fully transparent right
    // after close.
    EXPECT_DOUBLE_EQ(dialog->panel().get_opacity(), 1.0);
    dialog->close();
    EXPECT_DOUBLE_EQ(dialog->panel().get_opacity(), 0.0);
    nav_->pop();
    EXPECT_FALSE(stack->get_transition_running());

    // With motion: the page slides in, the dialog fades in, and both end in place.
    setCalm(false);
    // A short pump lets the changed animation setting reach the widgets before the next push.
    pumpFor(50);
    Gtk::Box* moving = page("moving");
    nav_->push(*moving);
    EXPECT_TRUE(stack->get_transition_running());
    // The new page is already the visible child while the slide is still running.
    EXPECT_EQ(stack->get_visible_child(), moving);
    auto* fading = Gtk::make_managed<Dialog>("Moving");
    fading->addCancel();
    Awaited<int> fadingAnswer;
    scope_->spawn(collect(showDialog<int>(*moving, *fading), &fadingAnswer));
    EXPECT_LT(fading->panel().get_opacity(), 1.0);
    ASSERT_TRUE(pumpUntil([&] { return fading->panel().get_opacity() == 1.0; }, 3000));
    ASSERT_TRUE(pumpUntil([&] { return !stack->get_transition_running(); }, 3000));

    // A popped page stays while it slides away, then goes.
    fading->close();
    // With motion, close starts a fade, so the opacity is still above zero right after the call.
    EXPECT_TRUE(fading->panel().get_opacity() > 0.0) << "fades out rather than vanishing";
    auto alive = watch(*moving);
    nav_->pop();
    EXPECT_TRUE(stack->get_transition_running());
    bool aliveWhileSliding = true;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Once the watched page disappears, the flag stays false, so it records whether the
            // page survived the whole slide.
            aliveWhileSliding = aliveWhileSliding && alive->get();
            return !stack->get_transition_running();
        },
        3000));
    EXPECT_TRUE(aliveWhileSliding) << "the stack draws it till the slide ends";
    EXPECT_TRUE(pumpUntil([&] { return !alive->get(); }, 3000));
    setCalm(true);
}

} // namespace
} // namespace qv

// gtest takes its own flags first, gtkmm's internals are set up, then gtk_init consumes the
// display arguments that remain.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Gtk::Main::init_gtkmm_internals();
    gtk_init(&argc, &argv);
    return RUN_ALL_TESTS();
}
