/*
 * Runs one practice set on screen. A PracticeFlow holds the set's state, and rebuild() draws the
 * page matching flow_->page() into the AppPage and its action bar. The flow is built lazily by
 * _start() on the first rebuild, since it needs the application state. Answers go through
 * choose(), which locks the flow and spawns _record; moving on goes through next(); both redraw
 * through _show() on an idle callback. token_, readFor_, feedbackFor_ and doneRead_ keep speech
 * and slide-ins from repeating or outliving their page.
 */
#include "src/play/practice_screen.h"

#include "content_model/generators/paper_folding.h"
#include "content_model/lessons.h"
#include "engine/async/shared_task.h"
#include "src/audio/read_aloud.h"
#include "src/play/beads.h"
#include "src/play/done_page.h"
#include "src/play/feedback_panel.h"
#include "src/play/fold_replay.h"
#include "src/play/hint_sheet.h"
#include "src/play/item_layout.h"
#include "src/play/item_view.h"
#include "src/play/lesson_example.h"
#include "src/play/lesson_screen.h"
#include "src/play/listen_button.h"
#include "src/play/read_along_text.h"
#include "src/play/save_button.h"
#include "src/ui/app_page.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/raised_panel.h"
#include "src/ui/responsive.h"
#include "src/ui/snack_bar.h"
#include "src/ui/theme.h"
#include "src/ui/vik_podium.h"
#include "src/ui/widget_tree.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

namespace qv {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Depth-first search for the widget whose name equals key, starting with root itself. It returns
// the first match, or null.
Gtk::Widget* findKey(Gtk::Widget& root, const std::string& key) {
    if (root.get_name() == key)
        return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = findKey(*child, key))
                return found;
    return nullptr;
}

// Makes a wrapping, centred label styled by the text role's CSS class.
Gtk::Label* textLabel(const std::string& text, TextRole role) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->get_style_context()->add_class(std::string(textRoleClass(role)));
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    return label;
}

// A button with an icon and a text of a given size in pixels.
Gtk::Button* iconTextButton(const std::string& icon, const std::string& text, double px,
                            const std::string& style, const std::string& key) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    inside->set_halign(Gtk::ALIGN_CENTER);
    // The icon is drawn 4 px larger than the text.
    inside->pack_start(*iconLabel(icon, px + 4), Gtk::PACK_SHRINK);
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    Pango::FontDescription font;
    // Pango font sizes are in its own units, so the pixel size is scaled by PANGO_SCALE.
    font.set_absolute_size(px * PANGO_SCALE);
    font.set_weight(Pango::WEIGHT_SEMIBOLD);
    label->override_font(font);
    inside->pack_start(*label, Gtk::PACK_SHRINK);
    button->add(*inside);
    if (!style.empty())
        button->get_style_context()->add_class(style);
    button->set_halign(Gtk::ALIGN_CENTER);
    setControlKey(*button, key);
    setAccessibleName(*button, text);
    return button;
}

// Coroutine wrappers that let a say or a stop be spawned. Each holds the voice by shared pointer
// for as long as it runs.
Task<void> sayWith(std::shared_ptr<ReadAloud> voice, std::string text) {
    co_await voice->say(std::move(text));
}
Task<void> stopWith(std::shared_ptr<ReadAloud> voice) {
    co_await voice->stop();
}

} // namespace

// Only the frame is built here; the page's content waits for rebuild(). The title is the section's
// name, or the request's title for a fixed list.
PracticeScreen::PracticeScreen(PracticeRequest request)
    : Screen(Changes::settings), request_(std::move(request)) {
    setControlKey(*this, "practice-screen");
    page_ = Gtk::make_managed<AppPage>(request_.section ? request_.section->name : request_.title);
    page_->addAction(actions_);
    actions_.set_valign(Gtk::ALIGN_CENTER);
    pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
}

PracticeScreen::~PracticeScreen() {
    // app_ is set only by _start(), so a screen that was never built does not touch the voice.
    keys_.disconnect();
    // Nothing of the set goes on speaking once it is left.
    if (app_)
        spawnDetached(stopWith(app_->voice()), "stopping the voice");
}

void PracticeScreen::on_map() {
    Screen::on_map();
    // Connected before the window's default handlers (the false argument), and at most once while
    // mapped; on_unmap disconnects it, so a hidden screen gets no keys.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()); window && !keys_.connected())
        keys_ = window->signal_key_press_event().connect(
            sigc::mem_fun(*this, &PracticeScreen::_onKey), false);
}

void PracticeScreen::on_unmap() {
    keys_.disconnect();
    Screen::on_unmap();
}

// Builds the flow from the request and the application state. It also sets app_, which the
// destructor uses to stop the voice.
void PracticeScreen::_start() {
    AppState& s = state();
    app_ = &s;
    const std::shared_ptr<const ContentPack>& pack = s.pack();
    const int asked = requestedLength(request_.length, s.roundLength());
    // A section needs an open pack. A section request without one goes to the else branch, gets an
    // empty fixed list, and so shows the empty page.
    if (request_.section && pack) {
        std::vector<Item> all = pack->itemsOf(*request_.section);
        if (all.empty()) {
            flow_ = PracticeFlow::fixedList({}, 0);
        } else {
            std::set<std::string> answered = s.answeredIds();
            // The section's lesson example is added to the ids handed to the round as answered,
            // alongside the child's earlier answers.
            if (auto example = lessonExample(*pack, request_.section->key))
                answered.insert(example->id);
            const auto stats = s.currentStats();
            const auto it = stats.find(request_.section->key);
            // A section without a stats entry gives no accuracy, and startFor receives nullopt.
            const std::optional<double> accuracy =
                it == stats.end() ? std::nullopt
                                  : sectionAccuracy(it->second.answered, it->second.correct);
            AdaptiveRound::Prefer prefer;
            // Only with realistic pictures is the round given a preference, for items whose photos
            // are ready; otherwise prefer stays empty.
            if (s.pictures() == PictureStyle::realistic)
                prefer = [pack](const Item& item) { return photoReady(*pack, item); };
            AdaptiveRound round(all, prefer, std::move(answered),
                                AdaptiveRound::startFor(all, accuracy), request_.seed);
            // asked may exceed the section; section() clamps it to the number of items.
            flow_ = PracticeFlow::section(std::move(round), asked, int(all.size()),
                                          request_.skipDirections);
        }
    } else {
        flow_ =
            PracticeFlow::fixedList(request_.section ? std::vector<Item>{} : request_.items, asked);
    }
    // The timer for the first answer starts here.
    shownAt_ = steady_clock::now();
}

// Each rebuild starts over. A new token_ stops queued feedback speech for the old page before its
// explanation. view_ and feedback_ are cleared because their widgets go, and the action bar is
// emptied before the page adds its own controls.
void PracticeScreen::rebuild() {
    if (!flow_)
        _start();
    ++token_;
    view_ = nullptr;
    feedback_ = nullptr;
    destroyChildren(actions_);
    switch (flow_->page()) {
    case PracticePage::directions:
        _directionsPage();
        break;
    case PracticePage::question:
        _questionPage();
        break;
    case PracticePage::done:
        _donePage();
        break;
    case PracticePage::empty:
        _emptyPage();
        break;
    }
    actions_.show_all();
}

// The idle callback is tracked on this screen, so it is dropped if the screen is destroyed first.
void PracticeScreen::_show(std::vector<std::string> focusKeys) {
    // Never inside the handler of a control the new page takes away.
    Glib::signal_idle().connect_once(sigc::track_obj(
        [this, focusKeys] {
            rebuild();
            // After the rebuild, focus goes to the first listed key whose widget exists and can
            // take focus.
            for (const std::string& key : focusKeys)
                if (Gtk::Widget* w = findKey(*this, key); w && w->get_can_focus()) {
                    w->grab_focus();
                    break;
                }
        },
        *this));
}

// Runs `then` on the idle after the widget's first draw. The handler disconnects itself at once,
// so it fires a single time. It runs after the default draw (true) and returns false so drawing
// goes on. The shared connection lets the lambda reach its own connection, and tracking on the
// widget drops `then` if the widget goes first.
void PracticeScreen::_afterFirstFrame(Gtk::Widget& widget, std::function<void()> then) {
    auto first = std::make_shared<sigc::connection>();
    *first = widget.signal_draw().connect(
        [first, then, &widget](const Cairo::RefPtr<Cairo::Context>&) {
            first->disconnect();
            Glib::signal_idle().connect_once(sigc::track_obj(then, widget));
            return false;
        },
        true);
}

// Reached only for sections: fixedList starts at index 0, so a fixed list never shows directions,
// and request_.section is set here.
void PracticeScreen::_directionsPage() {
    const PackSection& section = *request_.section;
    AppState& s = state();
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    column->property_margin() = 24;

    auto* podium = Gtk::make_managed<VikPodium>(110);
    podium->set_halign(Gtk::ALIGN_CENTER);
    setAccessibleName(*podium, "Vik the mascot");
    column->pack_start(*podium, Gtk::PACK_SHRINK);

    auto* name = textLabel(section.name, TextRole::headlineMedium);
    setControlKey(*name, "section-name");
    // Marks the name as a heading for screen readers through the ATK object under the gtkmm label.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(name->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    column->pack_start(*name, Gtk::PACK_SHRINK);

    if (!section.directions.empty()) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        // The listen button appears only when the voice can say the directions; the text shows
        // either way.
        if (s.canSay(section.directions)) {
            auto* listen =
                Gtk::make_managed<ListenButton>(section.directions, "Listen to the directions");
            listen->set_valign(Gtk::ALIGN_CENTER);
            row->pack_start(*listen, Gtk::PACK_SHRINK);
        }
        auto* text = Gtk::make_managed<ReadAlongText>(section.directions, TextRole::titleMedium);
        setControlKey(*text, "directions");
        text->set_valign(Gtk::ALIGN_CENTER);
        row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
        column->pack_start(*Gtk::make_managed<RaisedPanel>(row, 18), Gtk::PACK_SHRINK);
    }

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    buttons->set_halign(Gtk::ALIGN_CENTER);
    buttons->set_margin_top(8);
    // Offered only when the section has a lesson. It silences the voice, and _learnHow moves on to
    // the first question if the lesson reports a start.
    if (lessonFor(section.key)) {
        auto* learn = iconTextButton("school", "Learn how first", 18, "", "learn-how");
        learn->signal_clicked().connect([this] {
            _stopVoice();
            scope_.spawn(_learnHow(this, *request_.section), "opening the lesson");
        });
        buttons->pack_start(*learn, Gtk::PACK_SHRINK);
    }
    auto* start = iconTextButton("play_arrow", "Let's start", 20, "filled", "lets-start");
    // Let's start is next(), which leaves the directions for the first question.
    start->signal_clicked().connect([this] { next(); });
    buttons->pack_start(*start, Gtk::PACK_SHRINK);
    column->pack_start(*buttons, Gtk::PACK_SHRINK);

    page_->setContent(*column, true, Responsive::of(*this).readingWidth());
}

// Draws a question, open or answered. While recording_ is set, the flow already holds the choice,
// but the page is drawn as open until _record redraws it, so the marks and the feedback arrive
// together.
void PracticeScreen::_questionPage() {
    AppState& s = state();
    AppState* st = &s;
    const int index = flow_->index();
    // Copied out of the flow, because its items vector can grow in next().
    const Item item = *flow_->current();
    const bool answered = flow_->answered() && !recording_;
    const std::shared_ptr<const ContentPack> pack = s.pack();
    const bool reader = pack && pack->reader;

    // The top bar: hint, bookmark, counter.
    if (!flow_->answered() && lessonFor(item.subtest)) {
        auto* hint = iconButton("lightbulb", "Need a hint?", "hint", 30);
        hint->signal_clicked().connect(
            [this, key = item.subtest] { scope_.spawn(_hint(this, key), "showing the hint"); });
        actions_.pack_start(*hint, Gtk::PACK_SHRINK);
    }
    actions_.pack_start(*Gtk::make_managed<SaveButton>(item.id), Gtk::PACK_SHRINK);
    auto* counter = Gtk::make_managed<Gtk::Label>(flow_->counter());
    counter->get_style_context()->add_class(std::string(textRoleClass(TextRole::titleMedium)));
    counter->set_margin_start(8);
    counter->set_margin_end(12);
    setControlKey(*counter, "counter");
    actions_.pack_start(*counter, Gtk::PACK_SHRINK);

    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // Beads count the current question only once its feedback shows. Beads also receives the count
    // from the previous drawing, and beadsShown_ is then updated to the new one.
    const int filled = answered ? flow_->beadsFilled() : index;
    auto* beads = Gtk::make_managed<Beads>(filled, flow_->total(), beadsShown_);
    beadsShown_ = filled;
    beads->set_margin_start(24);
    beads->set_margin_end(24);
    beads->set_margin_top(8);
    body->pack_start(*beads, Gtk::PACK_SHRINK);

    ItemView::Voice voice;
    voice.readAlong = true;
    voice.canSay = [st](const std::string& text) { return st->canSay(text); };
    voice.say = [this, st](const std::string& text) {
        scope_.spawn(sayWith(st->voice(), text), "reading the question");
    };
    // autoSay is set only for a question that has not been read or answered. The check inside
    // repeats that test, so each question is read once however often the page is rebuilt.
    if (readFor_ != index && !flow_->answered())
        voice.autoSay = [this, st, index](const std::string& text) {
            if (readFor_ == index)
                return;
            readFor_ = index;
            scope_.spawn(_say(st, text), "reading the question");
        };
    std::optional<std::string> chosen;
    if (answered)
        chosen = flow_->chosen();
    view_ = Gtk::make_managed<ItemView>(
        item, pack, s.pictures(), chosen, [this](const std::string& id) { choose(id); }, true,
        voice);
    if (answered) {
        // The marked choices stay in sight above the feedback: a short window scrolls the
        // question up rather than the choices down.
        auto adjustment = view_->get_vadjustment();
        auto* view = view_;
        // The handler runs on every range change, so the view stays pinned to its bottom while the
        // panel's size settles.
        adjustment->signal_changed().connect([view] {
            auto a = view->get_vadjustment();
            a->set_value(a->get_upper() - a->get_page_size());
        });
    }
    body->pack_start(*view_, Gtk::PACK_EXPAND_WIDGET);

    if (answered) {
        const Theme& theme = Theme::of(*this);
        FeedbackPanel::Options o;
        o.reader = reader;
        o.last = flow_->last();
        const std::string why = item.explanation.text.value_or("");
        o.listenWhy = !why.empty() && s.canSay(why);
        // The panel slides in only the first time feedback shows for this question; later rebuilds
        // draw it in place.
        o.slide = feedbackFor_ != index;
        o.primary = theme.scheme.primary;
        o.onPrimary = theme.scheme.onPrimary;
        o.dark = theme.dark();
        o.maxWidth = Responsive::of(*this).readingWidth();
        o.onNext = [this] { next(); };
        if (solutionOf(item))
            o.onUnfold = [this, item] { scope_.spawn(_unfold(this, item), "watching it unfold"); };
        feedback_ = Gtk::make_managed<FeedbackPanel>(item, *flow_->chosen(), o);
        body->pack_start(*feedback_, Gtk::PACK_SHRINK);
        // Feedback is spoken once per question, and only for packs for children who do not read.
        // The token taken now lets _sayFeedback skip the explanation if the page has been rebuilt
        // in the meantime.
        if (feedbackFor_ != index) {
            feedbackFor_ = index;
            if (!reader) {
                const unsigned token = token_;
                const bool right = feedback_->right();
                // Speech waits for the panel's first frame, so the words come as it appears.
                _afterFirstFrame(*feedback_, [this, token, right, why] {
                    scope_.spawn(_sayFeedback(this, token, right, why), "reading the feedback");
                });
            }
        }
    }
    page_->setContent(*body, false);
}

// Builds the done page from the score, the answer log and the next steps. Only a section gets Next
// round, and Review my mistakes appears when at least one mistake is stored.
void PracticeScreen::_donePage() {
    AppState& s = state();
    const bool reader = s.pack() && s.pack()->reader;
    const int right = flow_->right(), total = flow_->total();
    std::vector<RoundAnswer> log;
    for (const PracticeAnswer& a : flow_->log())
        log.push_back(RoundAnswer{a.item, a.chosen, a.took});
    const int mistakes = int(s.mistakes().size());

    DoneActions actions;
    if (request_.section)
        actions.nextRound = [this] {
            PracticeRequest again;
            again.section = request_.section;
            again.length = request_.length;
            again.skipDirections = true;
            replacePractice(*this, std::move(again));
        };
    if (mistakes >= 1)
        actions.reviewMistakes = [this] {
            PracticeRequest review;
            review.items = state().mistakes();
            review.title = "My mistakes";
            // The review asks for exactly as many questions as there are stored mistakes.
            review.length = int(review.items.size());
            replacePractice(*this, std::move(review));
        };
    // Back closes this screen on its navigator, if one is found.
    actions.back = [this] {
        if (Navigator* nav = Navigator::find(*this))
            nav->close(*this);
    };
    auto* done = Gtk::make_managed<DonePage>(right, total, reader, std::move(log), mistakes,
                                             std::move(actions));
    page_->setContent(*done, false);
    // doneRead_ makes the score be read once per screen, however often the page is rebuilt.
    if (!reader && !doneRead_) {
        doneRead_ = true;
        AppState* st = &s;
        const std::string said = doneSpoken(right, total);
        _afterFirstFrame(*done,
                         [this, st, said] { scope_.spawn(_say(st, said), "reading the score"); });
    }
}

void PracticeScreen::_emptyPage() {
    auto* text = textLabel("There are no questions here yet.", TextRole::titleMedium);
    setControlKey(*text, "no-questions");
    text->set_valign(Gtk::ALIGN_CENTER);
    text->set_vexpand(true);
    text->property_margin() = 24;
    page_->setContent(*text, false);
}

void PracticeScreen::choose(const std::string& id) {
    // Ignored before the flow exists and while an earlier answer is still being stored.
    if (!flow_ || recording_)
        return;
    const Item* item = flow_->current();
    if (!item)
        return;
    // took is measured from shownAt_, which is reset each time the flow moves on.
    const auto took = duration_cast<milliseconds>(steady_clock::now() - shownAt_);
    // Locked at the press: a second press or key finds the question answered.
    if (!flow_->choose(id, took))
        return;
    // recording_ holds off next(), key choices and further presses until _record finishes.
    recording_ = true;
    scope_.spawn(_record(this, id, isRightAnswer(*item, id), item->id, _sectionKey(*item), took),
                 "recording the answer");
}

Task<void> PracticeScreen::_record(PracticeScreen* self, std::string chosen, bool right,
                                   std::string itemId, std::string section, milliseconds took) {
    // Stores the answer through the application state and then redraws, with focus on the next
    // key.
    AppState& state = self->state();
    const auto start = steady_clock::now();
    // Runs to its end even if the screen goes meanwhile: the answer is kept.
    SharedTask<void> stored(
        state.record(std::move(chosen), right, std::move(itemId), std::move(section), took));
    std::optional<std::string> failure;
    try {
        co_await stored;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // recordTimes_ collects how long each store took, in microseconds.
    self->recordTimes_.push_back(duration_cast<microseconds>(steady_clock::now() - start));
    // The screen redraws only after the store has ended, whether it succeeded or not. A failure
    // shows its message in a snack bar, and the answer still counts in the flow.
    self->recording_ = false;
    self->_show({"next"});
    if (failure)
        showSnackBar(*self, *failure);
}

void PracticeScreen::next() {
    // Refuses while an answer is being stored or while the question is unanswered, so neither a
    // key nor a button can skip a question.
    if (!flow_ || recording_)
        return;
    const PracticePage before = flow_->page();
    if (before == PracticePage::question && !flow_->answered())
        return;
    // The voice stops before moving on, and shownAt_ restarts the answer timer.
    _stopVoice();
    flow_->next();
    shownAt_ = steady_clock::now();
    // The focus goes where the child goes on: the first choice, or the done page's first step.
    std::vector<std::string> focus;
    // A question with choices focuses its first choice. Otherwise the done page's keys are tried
    // in order, and _show's idle callback takes the first that exists and can focus.
    if (const Item* item = flow_->current(); item && !item->choices.empty())
        focus.push_back("choice-" + item->choices.front().id);
    else
        focus = {"next-round", "review-mistakes", "back-to-sections"};
    _show(std::move(focus));
}

std::string PracticeScreen::_sectionKey(const Item& item) const {
    // Answers are filed under the request's section, or, for a fixed list, under the item's own
    // subtest.
    return request_.section ? request_.section->key : item.subtest;
}

void PracticeScreen::_stopVoice() {
    scope_.spawn(stopWith(state().voice()), "stopping the voice");
}

void PracticeScreen::_listenAgain() {
    // Space speaks the question before an answer and the explanation after one. If exactly that
    // text is already being said, the same key stops it instead.
    const Item* item = flow_ ? flow_->current() : nullptr;
    if (!item)
        return;
    AppState& s = state();
    std::optional<std::string> text;
    if (flow_->answered()) {
        if (item->explanation.text && !item->explanation.text->empty())
            text = *item->explanation.text;
    } else {
        // Uses the question row's spoken form, which depends on whether the pack is for readers.
        text = QuestionRow::of(*item, s.pack() && s.pack()->reader).say;
    }
    if (!text || !s.canSay(*text))
        return;
    auto voice = s.voice();
    if (voice->saying() == text)
        scope_.spawn(stopWith(voice), "stopping the voice");
    else
        scope_.spawn(sayWith(voice, *text), "listening again");
}

bool PracticeScreen::_onKey(GdkEventKey* event) {
    Navigator* nav = Navigator::find(*this);
    // Keys are handled only on the question page of the top screen, with no Control, Alt or Super
    // held; returning false lets the window handle the key.
    if (!flow_ || !nav || !nav->onTop(*this))
        return false;
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK))
        return false;
    if (flow_->page() != PracticePage::question)
        return false;
    const guint key = event->keyval;
    if (key == GDK_KEY_space || key == GDK_KEY_KP_Space) {
        _listenAgain();
        return true;
    }
    // Before an answer, other keys go to the item view's choice keys, unless an answer is being
    // stored.
    if (!flow_->answered())
        return view_ && !recording_ && view_->chooseByKey(key);
    if (recording_)
        return true; // the feedback is on its way; keys wait for it
    if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter) {
        // A focused button of the panel ("Watch it unfold", "Listen to why") takes its Enter.
        Gtk::Widget* focus = nullptr;
        if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
            focus = window->get_focus();
        // Only a focused button inside this screen other than next keeps Enter; otherwise Enter
        // moves on.
        if (focus && dynamic_cast<Gtk::Button*>(focus) && focus->get_name() != "next" &&
            focus->is_ancestor(*this))
            return false;
        next();
        return true;
    }
    return false;
}

Task<void> PracticeScreen::_say(AppState* state, std::string text) {
    // Awaits autoSay on the state handed in.
    co_await state->autoSay(std::move(text));
}

Task<void> PracticeScreen::_sayFeedback(PracticeScreen* self, unsigned token, bool right,
                                        std::string explanation) {
    // Says the short feedback first. After a wrong answer with an explanation, it also reads the
    // explanation, unless the page was rebuilt, the screen is no longer on top, or the voice is
    // already saying something.
    AppState& state = self->state();
    co_await state.autoSay(feedbackSpoken(right));
    if (right || explanation.empty() || self->token_ != token)
        co_return;
    Navigator* nav = Navigator::find(*self);
    if (!nav || !nav->onTop(*self) || state.voice()->saying())
        co_return;
    co_await state.autoSay(std::move(explanation));
}

Task<void> PracticeScreen::_learnHow(PracticeScreen* self, PackSection section) {
    // Opens the lesson and, when it reports a start, leaves the directions for the first question.
    const bool start = co_await openLesson(*self, std::move(section));
    if (start)
        self->next();
}

Task<void> PracticeScreen::_hint(PracticeScreen* self, std::string key) {
    co_await showHint(*self, std::move(key));
}

Task<void> PracticeScreen::_unfold(PracticeScreen* self, Item item) {
    // The fold solution is looked up again; without one there is nothing to replay.
    std::optional<FoldSolution> solution = solutionOf(item);
    if (!solution)
        co_return;
    co_await showFoldReplay(*self, std::move(*solution), item.answer);
}

} // namespace qv
