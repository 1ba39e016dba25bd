/*
 * Shows a section's lesson as a screen pushed on the navigator. rebuild builds the LessonPlan
 * once, then draws the current step or example page and a bottom bar with Back, Next or "Now you
 * try!". Moving between pages goes through _go, which stops the voice, bumps token_ and rebuilds.
 * Reading is then started by coroutines that first check _current(token), so work queued for an
 * earlier page, or for a covered screen, gives up. Size changes go to an idle callback, which
 * restacks the bar, caps the explanation's height and rebuilds when the width class changes.
 */
#include "src/play/lesson_screen.h"

#include "content_model/lessons.h"
#include "engine/async/timers.h"
#include "src/audio/read_aloud.h"
#include "src/play/item_layout.h"
#include "src/play/item_view.h"
#include "src/play/lesson_example.h"
#include "src/play/listen_button.h"
#include "src/play/read_along_text.h"
#include "src/ui/app_page.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/raised_panel.h"
#include "src/ui/responsive.h"
#include "src/ui/theme.h"
#include "src/ui/vik_podium.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/label.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>
#include <pangomm/attrlist.h>

#include <algorithm>

namespace qv {

namespace {

// A pause before the explanation may begin, so that the example's question can start its own
// reading first.
constexpr int kExplainDelayMs = 400;
// How often _explainWhenQuiet checks whether the voice has gone quiet.
constexpr int kExplainPollMs = 200;
constexpr double kExplanationShare = 0.3; // of the window height, at most
// The padding inside a step's raised panel.
constexpr int kPanelMargin = 20;
// The padding around the explanation; _relayout also subtracts it twice from the explanation's
// height cap.
constexpr int kExplanationMargin = 14;

// Hold the voice for as long as the work runs, whatever happens to the screen.
Task<void> stopWith(std::shared_ptr<ReadAloud> voice) {
    co_await voice->stop();
}
Task<void> sayWith(std::shared_ptr<ReadAloud> voice, std::string text) {
    co_await voice->say(std::move(text));
}

// An already finished task, so that a section without a lesson still gives openLesson's caller
// something to await.
Task<bool> answerNow(bool answer) {
    co_return answer;
}
Task<bool> lessonAnswer(Task<std::optional<bool>> answer) {
    // A screen closed without a result yields nullopt, which counts as false.
    std::optional<bool> tried = co_await std::move(answer);
    co_return tried.value_or(false);
}

// Builds a wrapped, centred label styled for the role. With heading set, it also gives the label's
// accessible object, when there is one, the heading role.
Gtk::Label* textLabel(const std::string& text, TextRole role, bool heading = false) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->get_style_context()->add_class(std::string(textRoleClass(role)));
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    if (heading)
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(label->gobj())))
            atk_object_set_role(a, ATK_ROLE_HEADING);
    return label;
}

// A bar button: its text beside an arrow or play icon; filled buttons set their text at 18.
Gtk::Button* barButton(const std::string& text, const std::string& icon, bool iconFirst,
                       bool filled, const std::string& key) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    inside->set_halign(Gtk::ALIGN_CENTER);
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    if (filled) {
        Pango::AttrList attrs;
        auto size = Pango::Attribute::create_attr_size_absolute(18 * PANGO_SCALE);
        attrs.insert(size);
        label->set_attributes(attrs);
    }
    // The icon grows with the filled style: 22 beside the 18-point text, otherwise 20.
    Gtk::Label* picture = iconLabel(icon, filled ? 22 : 20);
    // iconFirst puts the icon before the text (Back, play) or after it (Next).
    if (iconFirst)
        inside->pack_start(*picture, Gtk::PACK_SHRINK);
    inside->pack_start(*label, Gtk::PACK_SHRINK);
    if (!iconFirst)
        inside->pack_start(*picture, Gtk::PACK_SHRINK);
    button->add(*inside);
    if (filled)
        button->get_style_context()->add_class("filled");
    // The accessible name is the plain text, whatever icon sits beside it.
    setAccessibleName(*button, text);
    // An empty key leaves the button without a control key.
    if (!key.empty())
        setControlKey(*button, key);
    return button;
}

} // namespace

Task<bool> openLesson(Gtk::Widget& from, PackSection section) {
    // A section without a lesson gets no screen, and the task ends false at once.
    if (!lessonFor(section.key))
        return answerNow(false);
    auto* screen = Gtk::make_managed<LessonScreen>(std::move(section));
    auto answer = Navigator::of(from).push<bool>(*screen);
    // The navigator puts the focus on the page's first control (its back control); Enter
    // should walk the lesson instead.
    screen->focusOnwards();
    // The navigator closes the screen with true only through _try, so that is the case in which
    // this ends true.
    return lessonAnswer(std::move(answer));
}

LessonScreen::LessonScreen(PackSection section)
    : Screen(Changes::voice), section_(std::move(section)) {
    setControlKey(*this, "lesson-screen");
    // The AppPage holds the title and the page content; the bar is packed under it.
    appPage_ = Gtk::make_managed<AppPage>(lessonTitle(section_.name));
    pack_start(*appPage_, Gtk::PACK_EXPAND_WIDGET);
    // Snug under the page, so the worked example keeps as much height as it can.
    bar_.property_margin() = 12;
    bar_.set_margin_start(16);
    bar_.set_margin_end(16);
    bar_.set_margin_top(4);
    pack_start(bar_, Gtk::PACK_SHRINK);
}

LessonScreen::~LessonScreen() {
    // The first-frame hook and a pending idle relayout both capture this, so both must go before
    // the object does.
    firstFrame_.disconnect();
    if (relayout_)
        g_source_remove(relayout_);
    // Dropped without being left by its own controls (the navigator went back past it): silence
    // the lesson, but not what another screen has begun to read since.
    if (!left_ && voice_ && plan_) {
        // Only speech this lesson could have started counts: any page's step or explanation, or
        // the example's question as QuestionRow reads it.
        const std::optional<std::string> saying = voice_->saying();
        bool ours = false;
        if (saying) {
            for (int p = 0; p <= plan_->lastPage(); ++p)
                ours = ours || plan_->speech(p) == *saying;
            if (plan_->example && app_ && app_->pack()) {
                const auto question = QuestionRow::of(*plan_->example, app_->pack()->reader);
                ours = ours || question.say == saying;
            }
        }
        // Runs detached and holds its own copy of voice_, so the stop can outlive the screen.
        if (ours)
            spawnDetached(stopWith(voice_), "stop the lesson's reading");
    }
}

void LessonScreen::rebuild() {
    AppState& s = state();
    // app_ and voice_ are taken at the first rebuild; after that, changed() refreshes voice_.
    if (!app_) {
        app_ = &s;
        voice_ = s.voice();
    }
    // The plan is built once. A missing lesson gives an empty Lesson, and with no pack, or too few
    // items, there is no example.
    if (!plan_) {
        std::optional<Lesson> lesson = lessonFor(section_.key);
        plan_ = LessonPlan{lesson.value_or(Lesson{}),
                           s.pack() ? lessonExample(*s.pack(), section_.key) : std::nullopt};
    }
    // page_ is kept within 0 to lastPage before its page is built.
    page_ = std::clamp(page_, 0, plan_->lastPage());
    const Responsive width = Responsive::of(*this);
    // Records the width class this build used, so that _relayout can tell when a rebuild is due.
    wide_ = width.wide();
    // Cleared first: only an example page with an explanation sets it again, and _relayout checks
    // it.
    explanation_ = nullptr;
    // The example page takes the full page width; step pages use the narrower reading width.
    if (plan_->isExample(page_))
        appPage_->setContent(*_examplePage(), false, width.pageMaxWidth());
    else
        appPage_->setContent(*_stepPage(), true, width.readingWidth());
    _buildBar();

    // Runs only at the first rebuild. Later rebuilds, after page moves or width changes, must not
    // register the back handler again or read the page again.
    if (!started_) {
        started_ = true;
        if (Navigator* nav = Navigator::find(*this))
            nav->setBackHandler(*this, [this] {
                left_ = true;
                _stopVoice();
                Navigator::of(*this).close(*this);
            });
        _sayPage();
        focusOnwards();
    }
}

void LessonScreen::focusOnwards() {
    // next_ is null until the bar is first built, so until then this does nothing.
    if (next_)
        next_->grab_focus();
}

Gtk::Widget* LessonScreen::_stepPage() {
    // Only reached for pages 0 to 2: page 3 with an example goes to _examplePage, and without an
    // example page_ is clamped to 2.
    const std::string& step = plan_->lesson.steps[std::size_t(page_)];
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->property_margin() = 24;
    column->set_valign(Gtk::ALIGN_CENTER);

    auto* podium = Gtk::make_managed<VikPodium>(110);
    podium->set_halign(Gtk::ALIGN_CENTER);
    podium->set_margin_top(8);
    podium->set_margin_bottom(16);
    // Gives the mascot drawing an image role and a spoken name.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(podium->gobj()))) {
        atk_object_set_role(a, ATK_ROLE_IMAGE);
        atk_object_set_name(a, "Vik the mascot");
    }
    column->pack_start(*podium, Gtk::PACK_SHRINK);

    auto* heading = textLabel(stepHeading(page_), TextRole::titleSmall, true);
    column->pack_start(*heading, Gtk::PACK_SHRINK);

    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    // The button gets the exact step text, the same text _sayStepAfterFrame reads, so the button
    // shows itself speaking when that reading is under way.
    auto* listen = Gtk::make_managed<ListenButton>(step, stepListenLabel(page_));
    setControlKey(listen->button(), stepKey(page_));
    listen->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*listen, Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<ReadAlongText>(step, TextRole::titleLarge);
    setControlKey(*text, "lesson-step");
    text->set_valign(Gtk::ALIGN_CENTER);
    // Caps the step text at about 40 characters per line, so it wraps in the panel.
    text->label().set_max_width_chars(40);
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);

    auto* panel = Gtk::make_managed<RaisedPanel>(row, kPanelMargin);
    panel->set_margin_top(8);
    column->pack_start(*panel, Gtk::PACK_SHRINK);
    return column;
}

Gtk::Widget* LessonScreen::_examplePage() {
    // Only called when isExample(page_) holds, so the example is present.
    const Item& example = *plan_->example;
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    page->set_margin_start(16);
    page->set_margin_end(16);

    page->pack_start(*textLabel("Watch me do one", TextRole::titleLarge, true), Gtk::PACK_SHRINK);

    // The hooks capture the AppState pointer rather than this, and read app->voice() on each call,
    // so they use whichever voice is current when a card asks to speak.
    AppState* app = app_;
    ItemView::Voice voice;
    voice.canSay = [app](const std::string& text) { return app->canSay(text); };
    voice.say = [app](const std::string& text) {
        app->startInBackground(sayWith(app->voice(), text), "read the question");
    };
    voice.autoSay = [app](const std::string& text) {
        app->startInBackground(app->autoSay(text), "read the question");
    };
    // The question reads along with the mascot's listen button, as in a practice set.
    voice.readAlong = true;
    // The answer shown as chosen and marked right; the cards do not respond.
    auto* view = Gtk::make_managed<ItemView>(
        example, app->pack(), app->pictures(), example.answer, [](const std::string&) {}, true,
        std::move(voice));
    setControlKey(*view, exampleKey(example));
    page->pack_start(*view, Gtk::PACK_EXPAND_WIDGET);

    // Without explanation text there is no panel, and explanation_ stays null.
    const std::string why = plan_->explanation();
    if (!why.empty()) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        auto* listen = Gtk::make_managed<ListenButton>(why, "Listen to why", 52.0);
        listen->set_valign(Gtk::ALIGN_START);
        row->pack_start(*listen, Gtk::PACK_SHRINK);
        auto* text = Gtk::make_managed<ReadAlongText>(why, TextRole::titleMedium);
        setControlKey(*text, "lesson-explanation");
        text->set_valign(Gtk::ALIGN_CENTER);
        row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);

        // Kept in explanation_ so that _relayout can cap its height; past that cap it scrolls
        // vertically.
        explanation_ = Gtk::make_managed<Gtk::ScrolledWindow>();
        explanation_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        // Asks for the row's natural height, so short text gets a short panel instead of the full
        // cap.
        explanation_->set_propagate_natural_height(true);
        explanation_->add(*row);
        // When given a child that cannot scroll, gtkmm wraps it in a Viewport; that frame's shadow
        // is removed here.
        if (auto* viewport = dynamic_cast<Gtk::Viewport*>(explanation_->get_child()))
            viewport->set_shadow_type(Gtk::SHADOW_NONE);
        auto* panel = Gtk::make_managed<RaisedPanel>(explanation_, kExplanationMargin);
        panel->set_margin_start(8);
        panel->set_margin_end(8);
        page->pack_start(*panel, Gtk::PACK_SHRINK);
    }
    return page;
}

void LessonScreen::_buildBar() {
    // The bar is rebuilt on every rebuild. The old buttons are destroyed, so back_ and next_ are
    // cleared before they are replaced.
    destroyChildren(bar_);
    back_ = next_ = nullptr;
    // Page 0 has no Back button.
    if (page_ > 0) {
        back_ = barButton("Back", "arrow_back", true, false, "lesson-back");
        back_->signal_clicked().connect([this] { _go(page_ - 1, false); });
    }
    // On the last page, Next becomes "Now you try!", which leaves the lesson through _try.
    if (page_ < plan_->lastPage()) {
        next_ = barButton("Next", "arrow_forward", false, true, "lesson-next");
        next_->signal_clicked().connect([this] { _go(page_ + 1, true); });
    } else {
        next_ = barButton("Now you try!", "play_arrow", true, true, "lesson-try");
        next_->signal_clicked().connect([this] { _try(); });
    }
    // Reading order: back first, then onwards.
    if (back_)
        bar_.pack_start(*back_, Gtk::PACK_SHRINK);
    // pack_end keeps the onward button at the far end of the bar.
    bar_.pack_end(*next_, Gtk::PACK_SHRINK);
    stacked_ = !stacked_; // forces the layout below to apply itself
    _layoutBar();
    bar_.show_all();
}

void LessonScreen::_layoutBar() {
    int backMin = 0, backNat = 0, nextMin = 0, nextNat = 0;
    if (back_)
        back_->get_preferred_width(backMin, backNat);
    if (next_)
        next_->get_preferred_width(nextMin, nextNat);
    // The check room > 1 ignores a bar that has not yet been given a real width, and keeps the
    // buttons side by side.
    const int room = bar_.get_allocated_width();
    // Side by side unless the window is too narrow for both with a clear gap between.
    const bool stack = room > 1 && back_ && backNat + nextNat + 32 > room;
    if (stack == stacked_)
        return;
    stacked_ = stack;
    bar_.set_orientation(stack ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL);
    if (back_)
        back_->set_halign(stack ? Gtk::ALIGN_END : Gtk::ALIGN_START);
    if (next_)
        next_->set_halign(Gtk::ALIGN_END);
}

void LessonScreen::on_size_allocate(Gtk::Allocation& allocation) {
    Screen::on_size_allocate(allocation);
    // Only one idle relayout at a time, and none before the plan exists.
    if (!plan_ || relayout_)
        return;
    // Sizes change outside the allocation that noticed them.
    relayout_ = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* self = static_cast<LessonScreen*>(data);
            // Cleared first, so that a size change during _relayout can schedule another relayout.
            self->relayout_ = 0;
            self->_relayout();
            return G_SOURCE_REMOVE;
        },
        this);
}

void LessonScreen::_relayout() {
    _layoutBar();
    if (explanation_) {
        auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
        const int height = window ? window->get_allocated_height() : get_allocated_height();
        // For a window 800 high: 0.3 × 800 − 28 − 5 = 207. For one 200 high: 60 − 33 = 27, which
        // is raised to the floor of 48.
        const int most = std::max(48, int(kExplanationShare * height) - 2 * kExplanationMargin - 5);
        // Compared first, so an unchanged cap is not set again on every allocation.
        if (explanation_->get_max_content_height() != most)
            explanation_->set_max_content_height(most);
    }
    // The pages are built for one width class, so crossing between wide and narrow needs a full
    // rebuild.
    if (Responsive::of(*this).wide() != wide_)
        scheduleRebuild();
}

void LessonScreen::changed(Changes) {
    // The listen buttons and read-along texts follow a new voice themselves.
    voice_ = state().voice();
}

void LessonScreen::_go(int page, bool forward) {
    // Bar clicks that arrive before the plan exists do nothing.
    if (!plan_)
        return;
    page = std::clamp(page, 0, plan_->lastPage());
    // The old page's reading is stopped and token_ is bumped before the page changes, so
    // coroutines waiting for the earlier page fail _current.
    _stopVoice();
    ++token_;
    page_ = page;
    rebuild();
    _sayPage();
    // The focus stays on the button that moves the same way, when the new page has it.
    if (Gtk::Button* keep = forward || !back_ ? next_ : back_)
        keep->grab_focus();
}

void LessonScreen::_sayPage() {
    // Drops a hook still waiting from an earlier page.
    firstFrame_.disconnect();
    if (!plan_ || !app_)
        return;
    if (plan_->isExample(page_)) {
        // The example page reads only its explanation, and only when it has one.
        if (!plan_->explanation().empty())
            scope_.spawn(_explainWhenQuiet(this, token_), "read the explanation");
        return;
    }
    // After the page's first frame, so the words appear before they are heard.
    const unsigned token = token_;
    // Connected to run before the default draw handler; returning false then lets the page draw as
    // usual.
    firstFrame_ = appPage_->signal_draw().connect(
        [this, token](const Cairo::RefPtr<Cairo::Context>&) {
            firstFrame_.disconnect();
            scope_.spawn(_sayStepAfterFrame(this, token), "read the step");
            return false;
        },
        false);
    // Queues a draw so the hook fires even if nothing else would redraw the page.
    appPage_->queue_draw();
}

Task<void> LessonScreen::_sayStepAfterFrame(LessonScreen* self, unsigned token) {
    // Yields once, so the reading starts after the frame is drawn and not inside the draw handler.
    co_await sleepFor(0);
    // Meanwhile the screen may have moved to another page, been covered or been unmapped.
    if (!self->_current(token))
        co_return;
    AppState* app = self->app_;
    app->startInBackground(app->autoSay(self->plan_->speech(self->page_)), "read the step");
}

Task<void> LessonScreen::_explainWhenQuiet(LessonScreen* self, unsigned token) {
    // The example's question reads its stem on arrival: the explanation follows it rather than
    // cutting it off, and waits for anything else the child asked to hear.
    co_await sleepFor(kExplainDelayMs);
    // Polls every 200 ms while anything is being read. A page move, or the screen being covered,
    // ends the wait without reading.
    while (self->_current(token) && self->app_->voice()->saying())
        co_await sleepFor(kExplainPollMs);
    if (!self->_current(token))
        co_return;
    AppState* app = self->app_;
    app->startInBackground(app->autoSay(self->plan_->explanation()), "read the explanation");
}

bool LessonScreen::_current(unsigned token) const {
    // The token is stale when it has moved on, when the screen is not mapped, or when another
    // screen sits above this one on the navigator.
    if (token != token_ || !get_mapped())
        return false;
    Navigator* nav = Navigator::find(*this);
    return nav && nav->onTop(*this);
}

void LessonScreen::_stopVoice() {
    // Stops the app's current voice, not voice_, and the task holds its own reference to it.
    if (app_)
        app_->startInBackground(stopWith(app_->voice()), "stop reading");
}

void LessonScreen::_try() {
    // left_ keeps the destructor from stopping whatever the next screen starts reading.
    left_ = true;
    _stopVoice();
    ++token_;
    // Closing with true is what makes openLesson end true.
    if (Navigator* nav = Navigator::find(*this))
        nav->close(*this, true);
}

} // namespace qv
