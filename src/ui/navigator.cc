/*
 * Keeps a stack of pages in a Gtk::Stack and a list of modal layers over it. Each page and each
 * modal holds an Outcome that is resolved with an answer, or none, when it leaves. Pushing,
 * replacing, popping and closing first collect answers, then change the shown page and the focus,
 * and only then resolve the answers through _give. Leaving pages are retired and destroyed on an
 * idle turn once no slide is running; closed layers are destroyed on an idle turn after their
 * fade. Escape and back() close the top dismissible modal, or run the top page's back handler, or
 * pop a page.
 */
#include "src/ui/navigator.h"

#include "src/ui/calm.h"
#include "src/ui/modal_layer.h"
#include "src/ui/snack_bar.h"
#include "src/ui/widget_tree.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

namespace qv {

Navigator::Navigator(Gtk::Widget& first) {
    set_name("navigator");
    stack_.set_transition_duration(kPageMs);
    // Each page takes the size it asks for; a tall page below does not stretch the one on top.
    stack_.set_homogeneous(false);
    add(stack_);
    stack_.show();
    snackBars_ = std::make_unique<SnackBarHost>(*this);
    // When a slide ends with pages still retired, they are destroyed on the next idle turn rather
    // than inside the property signal.
    transitionEnded_ = stack_.property_transition_running().signal_changed().connect([this] {
        if (!stack_.get_transition_running() && !retired_.empty())
            Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Navigator::_removeRetired));
    });
    Page page;
    page.widget = &first;
    page.name = "page-0";
    // The first page has an outcome too; it is settled only when the navigator is destroyed.
    page.outcome = std::make_shared<Outcome>();
    stack_.add(first, page.name);
    first.show_all();
    pages_.push_back(std::move(page));
}

Navigator::~Navigator() {
    // Disconnected first, so no signal reaches a navigator that is being torn down.
    windowKeys_.disconnect();
    transitionEnded_.disconnect();
    snackBars_.reset();
    // Whoever still waits hears "no answer" on the next turn of the loop; frames that belonged
    // to the pages are destroyed with them before then and are not resumed.
    std::vector<std::shared_ptr<Outcome>> waiting;
    for (Page& page : pages_)
        waiting.push_back(page.outcome);
    for (Modal& modal : modals_)
        waiting.push_back(modal.outcome);
    for (auto& outcome : waiting)
        Glib::signal_idle().connect_once([outcome] { outcome->resolve({}); });
}

Navigator* Navigator::find(const Gtk::Widget& w) {
    // Walks up from w itself, so the nearest enclosing navigator is found.
    for (const Gtk::Widget* x = &w; x; x = x->get_parent())
        if (auto* navigator = dynamic_cast<const Navigator*>(x))
            return const_cast<Navigator*>(navigator);
    return nullptr;
}

Navigator& Navigator::of(const Gtk::Widget& w) {
    Navigator* navigator = find(w);
    // g_error aborts the program, so callers of of() never get a null navigator.
    if (!navigator)
        g_error("Navigator::of called from a widget that has no Navigator above it");
    return *navigator;
}

void Navigator::push(Gtk::Widget& page) {
    (void)_push(page);
}

std::shared_ptr<Outcome> Navigator::_push(Gtk::Widget& widget) {
    Page page;
    page.widget = &widget;
    // The counter only grows, so a new name never clashes with a retired page still held by the
    // stack.
    page.name = "page-" + std::to_string(++nextPage_);
    page.outcome = std::make_shared<Outcome>();
    // Where focus was before this page came in, so that going back can return it there.
    page.focusBefore.reset(_focused());
    stack_.add(widget, page.name);
    widget.show_all();
    pages_.push_back(std::move(page));
    _show(pages_.back(), Gtk::STACK_TRANSITION_TYPE_OVER_LEFT);
    // With a modal open, focus stays in the modal; the page gets focus later, when the last modal
    // closes.
    if (modals_.empty())
        _focusInto(widget);
    return pages_.back().outcome;
}

std::shared_ptr<Outcome> Navigator::_replace(Gtk::Widget& widget) {
    Answers answers;
    Page page;
    page.widget = &widget;
    page.name = "page-" + std::to_string(++nextPage_);
    page.outcome = std::make_shared<Outcome>();
    // Going back from the new page returns to where the old one was entered from.
    page.focusBefore = std::move(pages_.back().focusBefore);
    Page old = std::move(pages_.back());
    pages_.pop_back();
    // The old page's modals and the old page itself get no answer; they are resolved only after
    // the new page is in.
    _closeModalsOver(old.widget, answers);
    answers.emplace_back(old.outcome, std::any());
    // Retired rather than destroyed, because the crossfade still draws it.
    _retire(old.widget);
    stack_.add(widget, page.name);
    widget.show_all();
    pages_.push_back(std::move(page));
    _show(pages_.back(), Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
    if (modals_.empty())
        _focusInto(widget);
    auto outcome = pages_.back().outcome;
    _give(answers);
    return outcome;
}

void Navigator::replace(Gtk::Widget& page) {
    (void)_replace(page);
}

bool Navigator::_pop(std::any answer) {
    // The first page can never be popped.
    if (pages_.size() <= 1)
        return false;
    Answers answers;
    _dropFrom(pages_.size() - 1, std::move(answer), answers);
    _give(answers);
    return true;
}

bool Navigator::_close(const Gtk::Widget& inside, std::any answer) {
    const int index = _pageIndexOf(inside);
    // Zero is the first page, which cannot close, and -1 means inside no page.
    if (index <= 0)
        return false;
    Answers answers;
    _dropFrom(std::size_t(index), std::move(answer), answers);
    _give(answers);
    return true;
}

void Navigator::popToFirst() {
    if (pages_.size() <= 1)
        return;
    Answers answers;
    _dropFrom(1, std::any(), answers);
    _give(answers);
}

void Navigator::_dropFrom(std::size_t from, std::any answer, Answers& answers) {
    // Taken from the lowest page removed, so focus returns to where that page was entered from.
    WeakWidget focus = std::move(pages_[from].focusBefore);
    // Walks from the top down to from, so each page's modals are closed before the page. Only page
    // from gets the answer: with pages 0 to 3 and from 1, pages 3 and 2 get none and page 1 gets
    // the answer.
    for (std::size_t i = pages_.size(); i-- > from;) {
        Page& page = pages_[i];
        _closeModalsOver(page.widget, answers);
        answers.emplace_back(page.outcome, i == from ? std::move(answer) : std::any());
        _retire(page.widget);
    }
    pages_.erase(pages_.begin() + std::ptrdiff_t(from), pages_.end());
    // Slides back to the page now on top, which is never empty because from is at least 1.
    _show(pages_.back(), Gtk::STACK_TRANSITION_TYPE_UNDER_RIGHT);
    if (modals_.empty())
        _restoreFocus(focus, *pages_.back().widget);
}

bool Navigator::back() {
    if (!modals_.empty()) {
        ModalLayer* layer = modals_.back().layer;
        // A modal that cannot be dismissed still swallows back, which returns true without closing
        // it.
        if (layer->dismissible())
            layer->close();
        return true;
    }
    if (pages_.size() <= 1)
        return false;
    // A copy, so the handler keeps running even if it replaces or pops its own page.
    if (std::function<void()> handler = pages_.back().onBack) {
        handler();
        return true;
    }
    return pop();
}

void Navigator::setBackHandler(const Gtk::Widget& inside, std::function<void()> handler) {
    const int index = _pageIndexOf(inside);
    if (index >= 0)
        pages_[std::size_t(index)].onBack = std::move(handler);
}

bool Navigator::onTop(const Gtk::Widget& inside) const {
    // Only the top page of the stack counts, and only when no modal covers it.
    return modals_.empty() && _pageIndexOf(inside) == int(pages_.size()) - 1;
}

std::shared_ptr<Outcome> Navigator::openModal(ModalLayer& layer, const Gtk::Widget& from) {
    auto outcome = std::make_shared<Outcome>();
    // Added before the retired check, so a layer opened too late is removed through _removeLater
    // like any closed layer.
    add_overlay(layer);
    // Opened from a page that has already gone: an action that ended after its screen left.
    if (_isRetired(from)) {
        layer.closing_ = true;
        _removeLater(layer);
        outcome->resolve({});
        return outcome;
    }
    Modal modal;
    modal.layer = &layer;
    // The owner is the page holding from. A modal opened from inside another modal inherits that
    // modal's owner, so dropping the page closes both. With neither, the owner stays null and no
    // page drop closes it.
    if (const int index = _pageIndexOf(from); index >= 0) {
        modal.owner = pages_[std::size_t(index)].widget;
    } else {
        for (const Modal& other : modals_)
            if (&from == other.layer || from.is_ancestor(*other.layer))
                modal.owner = other.owner;
    }
    modal.focusBefore.reset(_focused());
    modal.outcome = outcome;
    modals_.push_back(std::move(modal));
    layer.show_all();
    layer._open(*this, outcome);
    return outcome;
}

void Navigator::_closeModal(ModalLayer& layer, std::any answer) {
    auto it = std::find_if(modals_.begin(), modals_.end(),
                           [&](const Modal& m) { return m.layer == &layer; });
    if (it == modals_.end())
        return;
    // Focus moves only when the top modal closes; closing one beneath leaves focus in the one
    // above.
    const bool wasTop = std::next(it) == modals_.end();
    WeakWidget focus = std::move(it->focusBefore);
    modals_.erase(it);
    std::shared_ptr<Outcome> outcome = layer.outcome_;
    // The layer stays alive through its fade and is destroyed on an idle turn afterwards.
    layer._retract([this, &layer] { _removeLater(layer); });
    if (wasTop) {
        if (modals_.empty())
            _restoreFocus(focus, *pages_.back().widget);
        else
            _restoreFocus(focus, modals_.back().layer->panel());
    }
    // Resolved last, after the list and the focus are settled.
    outcome->resolve(std::move(answer));
}

void Navigator::_closeModalsOver(const Gtk::Widget* page, Answers& answers) {
    // Goes from the back, so erasing never skips an entry.
    for (std::size_t i = modals_.size(); i-- > 0;) {
        if (modals_[i].owner != page)
            continue;
        ModalLayer& layer = *modals_[i].layer;
        modals_.erase(modals_.begin() + std::ptrdiff_t(i));
        // Marked closing directly, without closeWith, so the layer does not call back into
        // _closeModal.
        layer.closing_ = true;
        answers.emplace_back(layer.outcome_, std::any());
        layer._retract([this, &layer] { _removeLater(layer); });
    }
}

void Navigator::_give(Answers& answers) {
    // The first frame resumed may destroy the navigator: nothing of it is touched from here.
    Answers local = std::move(answers);
    for (auto& [outcome, answer] : local)
        outcome->resolve(std::move(answer));
}

void Navigator::_show(Page& page, Gtk::StackTransitionType transition) {
    // In calm mode pages switch with no transition.
    stack_.set_visible_child(page.name, calm() ? Gtk::STACK_TRANSITION_TYPE_NONE : transition);
    // With no slide running, for example in calm mode, nothing signals its end, so the retired
    // pages are destroyed on the next idle turn.
    if (!retired_.empty() && !stack_.get_transition_running())
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Navigator::_removeRetired));
}

void Navigator::_removeLater(Gtk::Widget& widget) {
    // Never from inside the widget's own handlers: a layer often closes from its own button.
    Glib::signal_idle().connect_once(sigc::track_obj([&widget] { destroyWidget(widget); }, *this));
}

void Navigator::_retire(Gtk::Widget* widget) {
    retired_.push_back(widget);
}

void Navigator::_removeRetired() {
    // A page leaving under a slide stays until the slide ends: the stack draws it till then.
    if (stack_.get_transition_running())
        return;
    // The list is moved out first, so pages retired while these are destroyed wait for the next
    // round.
    std::vector<Gtk::Widget*> leaving = std::move(retired_);
    retired_.clear();
    for (Gtk::Widget* widget : leaving)
        destroyWidget(*widget);
}

int Navigator::_pageIndexOf(const Gtk::Widget& w) const {
    // Stops at the navigator itself; the nearest ancestor that is one of its pages decides the
    // index.
    for (const Gtk::Widget* x = &w; x && x != this; x = x->get_parent())
        for (std::size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i].widget == x)
                return int(i);
    return -1;
}

bool Navigator::_isRetired(const Gtk::Widget& w) const {
    for (const Gtk::Widget* x = &w; x && x != this; x = x->get_parent())
        if (std::find(retired_.begin(), retired_.end(), x) != retired_.end())
            return true;
    return false;
}

Gtk::Widget* Navigator::_focused() const {
    auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
    return window ? const_cast<Gtk::Window*>(window)->get_focus() : nullptr;
}

void Navigator::_focusInto(Gtk::Widget& w) {
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    if (!window)
        return;
    // Starting afresh makes the move land on the first focusable widget of w, and leaves no
    // focus behind on a page that is no longer shown when w has nothing to focus.
    window->unset_focus();
    w.child_focus(Gtk::DIR_TAB_FORWARD);
}

void Navigator::_restoreFocus(WeakWidget& saved, Gtk::Widget& fallback) {
    Gtk::Widget* w = saved.get();
    // Focus goes back only to a widget still inside the fallback that can take it; a failed grab
    // falls through to the fallback's first focusable widget.
    if (w && (w == &fallback || w->is_ancestor(fallback)) && w->is_sensitive() &&
        w->get_visible() && w->get_can_focus()) {
        w->grab_focus();
        if (_focused() == w)
            return;
    }
    _focusInto(fallback);
}

bool Navigator::on_focus(Gtk::DirectionType direction) {
    if (modals_.empty())
        return Gtk::Overlay::on_focus(direction);
    // Keyboard focus stays inside the top dialog or sheet, going round at its ends.
    Gtk::Widget& panel = modals_.back().layer->panel();
    // At the panel's last widget child_focus fails. Focus is then cleared and the move tried
    // again, so it wraps to the other end.
    if (panel.child_focus(direction))
        return true;
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
        window->unset_focus();
    panel.child_focus(direction);
    return true;
}

bool Navigator::on_key_press_event(GdkEventKey* event) {
    // Plain means no Shift, Control, Alt or similar modifier, so Shift+Escape passes through.
    const bool plain = (event->state & gtk_accelerator_get_default_mod_mask()) == 0;
    if (event->keyval == GDK_KEY_Escape && plain && back())
        return true;
    return Gtk::Overlay::on_key_press_event(event);
}

void Navigator::on_hierarchy_changed(Gtk::Widget* previous) {
    Gtk::Overlay::on_hierarchy_changed(previous);
    windowKeys_.disconnect();
    // With the focus nowhere (a page with nothing to focus) Escape reaches only the window.
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // Only the outermost navigator hooks the window, so a nested navigator does not act on the
    // same Escape twice.
    if (!window || (get_parent() && find(*get_parent())))
        return;
    windowKeys_ = window->signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            const bool plain = (event->state & gtk_accelerator_get_default_mod_mask()) == 0;
            return event->keyval == GDK_KEY_Escape && plain && back();
        },
        true);
}

bool Navigator::on_get_child_position(Gtk::Widget* widget, Gdk::Rectangle& allocation) {
    // The snack bar host places its own bars; every other overlay child is placed as usual.
    if (snackBars_ && snackBars_->place(widget, allocation))
        return true;
    return Gtk::Overlay::on_get_child_position(widget, allocation);
}

} // namespace qv
