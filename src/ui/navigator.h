#pragma once
// Navigation inside the one window: a stack of pages with the layers that float over them
// (dialogs, bottom sheets, snack bars). Found from any widget below it, like AppScope::of.
//
// Pages are pushed with an optional typed answer that the pusher awaits: the awaiting Task
// ends when the page pops with its answer, or with none when the page is dropped (popped without
// one, replaced, popped past). Pushing and opening happen at the call; the returned Task only
// waits. Changes slide (or jump when motion is calm); the focus moves into what comes and goes
// back to what had it. Escape closes the top dialog or sheet, else goes back one page.

#include "src/ui/outcome.h"
#include "src/ui/weak_widget.h"

#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ModalLayer;
class SnackBarHost;

class Navigator : public Gtk::Overlay {
public:
    static constexpr unsigned kPageMs = 250;

    // first: the bottom page (managed), which is never popped, only replaced.
    explicit Navigator(Gtk::Widget& first);
    ~Navigator() override;

    // The nearest navigator at or above w; null when there is none.
    static Navigator* find(const Gtk::Widget& w);
    // The same, where having none is a programming error that stops the program.
    static Navigator& of(const Gtk::Widget& w);

    // Pages are managed widgets; the navigator owns them from here on.
    void push(Gtk::Widget& page);
    template <class T> Task<std::optional<T>> push(Gtk::Widget& page) {
        return awaitAnswer<T>(_push(page));
    }
    // Goes back one page, handing its pusher the answer (or none). False on the first page.
    bool pop() { return _pop(std::any()); }
    template <class T> bool pop(T answer) { return _pop(std::any(std::move(answer))); }
    // Closes the page that holds `inside` and every page above it, handing that page's pusher
    // the answer. False when that page is no longer open: the "if it is still open" of actions
    // that end after a wait.
    bool close(const Gtk::Widget& inside) { return _close(inside, std::any()); }
    template <class T> bool close(const Gtk::Widget& inside, T answer) {
        return _close(inside, std::any(std::move(answer)));
    }
    // Puts page in the place of the top page, which is dropped.
    void replace(Gtk::Widget& page);
    template <class T> Task<std::optional<T>> replace(Gtk::Widget& page) {
        return awaitAnswer<T>(_replace(page));
    }
    // Drops every page above the first.
    void popToFirst();
    // What Escape and a back control do: closes the top dialog or sheet if it may be
    // dismissed, else runs the top page's back handler, else pops. False when nothing happened.
    bool back();
    // Replaces the plain pop of back() for the page that holds `inside` (for pages that ask
    // before leaving); an empty handler restores the pop.
    void setBackHandler(const Gtk::Widget& inside, std::function<void()> handler);

    std::size_t depth() const { return pages_.size(); }
    Gtk::Widget& top() const { return *pages_.back().widget; }
    // True when the page holding `inside` is the top page with no dialog or sheet over it: the
    // "if the screen is still on display" of actions that end after a wait.
    bool onTop(const Gtk::Widget& inside) const;

    // Dialogs and sheets: opens the layer (managed) over the page that holds `from`. When that
    // page has already gone, nothing opens and the outcome has no answer.
    std::shared_ptr<Outcome> openModal(ModalLayer& layer, const Gtk::Widget& from);
    // The open dialogs and sheets, bottom first.
    std::size_t modalCount() const { return modals_.size(); }
    ModalLayer* topModal() const { return modals_.empty() ? nullptr : modals_.back().layer; }

    SnackBarHost& snackBars() { return *snackBars_; }

protected:
    bool on_focus(Gtk::DirectionType direction) override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_get_child_position(Gtk::Widget* widget, Gdk::Rectangle& allocation) override;
    void on_hierarchy_changed(Gtk::Widget* previous) override;

private:
    friend class ModalLayer;
    struct Page {
        Gtk::Widget* widget = nullptr;
        std::string name;
        std::shared_ptr<Outcome> outcome;
        WeakWidget focusBefore; // what had the focus when this page came
        std::function<void()> onBack;
    };
    struct Modal {
        ModalLayer* layer = nullptr;
        Gtk::Widget* owner = nullptr; // the page it was opened over; null for none
        WeakWidget focusBefore;
        std::shared_ptr<Outcome> outcome;
    };
    // Answers given at the end of an operation, once the navigator is consistent again: the
    // frames they resume may push, pop or even destroy the navigator.
    using Answers = std::vector<std::pair<std::shared_ptr<Outcome>, std::any>>;

    std::shared_ptr<Outcome> _push(Gtk::Widget& page);
    std::shared_ptr<Outcome> _replace(Gtk::Widget& page);
    bool _pop(std::any answer);
    bool _close(const Gtk::Widget& inside, std::any answer);
    // Takes the pages from index `from` up off the stack, the lowest answering `answer`.
    void _dropFrom(std::size_t from, std::any answer, Answers& answers);
    void _closeModalsOver(const Gtk::Widget* page, Answers& answers);
    void _closeModal(ModalLayer& layer, std::any answer);
    void _show(Page& page, Gtk::StackTransitionType transition);
    void _retire(Gtk::Widget* widget);
    void _removeLater(Gtk::Widget& widget);
    void _removeRetired();
    // The page holding w, or -1; pages already leaving do not count.
    int _pageIndexOf(const Gtk::Widget& w) const;
    bool _isRetired(const Gtk::Widget& w) const;
    Gtk::Widget* _focused() const;
    void _focusInto(Gtk::Widget& w);
    void _restoreFocus(WeakWidget& saved, Gtk::Widget& fallback);
    static void _give(Answers& answers);

    Gtk::Stack stack_;
    std::vector<Page> pages_;
    std::vector<Modal> modals_;
    std::vector<Gtk::Widget*> retired_;
    std::unique_ptr<SnackBarHost> snackBars_;
    unsigned nextPage_ = 0;
    sigc::connection windowKeys_;
    sigc::connection transitionEnded_;
};

} // namespace qv
