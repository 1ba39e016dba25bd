/*
 * A Screen builds itself when first mapped and subscribes to the AppState of its nearest AppScope
 * ancestor on its first state() call. After that, each watched change schedules at most one
 * pending high-priority idle rebuild. That rebuild records the focused control's name and every
 * scrolled area's vertical offset, rebuilds, then restores both by walking the new widget tree in
 * the same order.
 */
#include "src/app_scope.h"

#include <gtkmm/container.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <glib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

namespace {

// Pre-order walk: the root first, then each container's children recursively.
void forEachDescendant(Gtk::Widget& root, const std::function<void(Gtk::Widget&)>& visit) {
    visit(root);
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            forEachDescendant(*child, visit);
}

// True when w is the ancestor itself or lies below it. Null gives false.
bool isInside(const Gtk::Widget* w, const Gtk::Widget& ancestor) {
    for (; w; w = w->get_parent())
        if (w == &ancestor)
            return true;
    return false;
}

// Where the person was on a screen: the focused control's key and how far each scrolled
// area was scrolled, in tree order.
struct Place {
    std::string focusKey;
    std::vector<double> scrolls;

    static Place of(Gtk::Widget& screen) {
        Place place;
        auto* window = dynamic_cast<Gtk::Window*>(screen.get_toplevel());
        // Focus counts only inside this screen and only with an explicitly set name. GTK reports a
        // widget's type name when no name was set, and that is treated as no key.
        if (Gtk::Widget* focus = window ? window->get_focus() : nullptr;
            focus && isInside(focus, screen) && !focus->get_name().empty() &&
            focus->get_name() != G_OBJECT_TYPE_NAME(focus->gobj()))
            place.focusKey = focus->get_name();
        // Offsets are recorded in walk order, so restoreScrolls matches them to the rebuilt tree
        // by index.
        forEachDescendant(screen, [&](Gtk::Widget& w) {
            if (auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(&w))
                place.scrolls.push_back(scrolled->get_vadjustment()->get_value());
        });
        return place;
    }

    // The first focusable widget with the same name gets the focus. Nothing happens when there is
    // none.
    void restoreFocus(Gtk::Widget& screen) const {
        if (focusKey.empty())
            return;
        bool done = false;
        forEachDescendant(screen, [&](Gtk::Widget& w) {
            if (!done && w.get_name() == focusKey && w.get_can_focus()) {
                w.grab_focus();
                done = true;
            }
        });
    }

    // A new scrolled area learns how far it can scroll at its first layout, which comes with a
    // later frame: each position is set once its area is long enough to take it.
    void restoreScrolls(Gtk::Widget& screen) const {
        std::size_t i = 0;
        forEachDescendant(screen, [&](Gtk::Widget& w) {
            auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(&w);
            // Scrolled areas beyond the recorded count keep their default offset.
            if (!scrolled || i >= scrolls.size())
                return;
            const double target = scrolls[i++];
            // Raw: the handler lives in the adjustment and must not keep it alive.
            Gtk::Adjustment* adjustment = scrolled->get_vadjustment().get();
            auto reaches = [adjustment, target] {
                // A target is reachable when it is at most upper minus page size. With upper 1000
                // and page 400, any target up to 600 can be set.
                return adjustment->get_upper() - adjustment->get_page_size() >= target;
            };
            // Targets of zero or less need no waiting.
            if (target <= 0 || reaches()) {
                adjustment->set_value(target);
                return;
            }
            // The shared connection lets the handler disconnect itself once the target has been
            // set.
            auto waiting = std::make_shared<sigc::connection>();
            *waiting = adjustment->signal_changed().connect([adjustment, target, reaches, waiting] {
                if (!reaches())
                    return;
                adjustment->set_value(target);
                waiting->disconnect();
            });
        });
    }
};

} // namespace

// The first map calls rebuild() directly. built_ also makes scheduleRebuild ignore changes before
// that.
Screen::Screen(Changes watched) : Gtk::Box(Gtk::ORIENTATION_VERTICAL), watched_(watched) {
    signal_map().connect([this] {
        if (!built_) {
            built_ = true;
            rebuild();
        }
    });
}

// Disconnecting and removing the idle source keep callbacks from reaching a destroyed screen.
Screen::~Screen() {
    subscription_.disconnect();
    if (idle_)
        g_source_remove(idle_);
}

AppState& Screen::state() {
    return AppScope::of(*this);
}

void Screen::changed(Changes) {
    scheduleRebuild();
}

// While an idle rebuild is pending, or before the first build, further requests do nothing.
// HIGH_IDLE runs ahead of default-priority idle sources.
void Screen::scheduleRebuild() {
    if (idle_ || !built_)
        return;
    idle_ = g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer self) -> gboolean {
            auto* screen = static_cast<Screen*>(self);
            // idle_ is cleared first, so a rebuild that changes watched state can schedule another
            // one.
            screen->idle_ = 0;
            screen->_rebuildKeepingPlace();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void Screen::_rebuildKeepingPlace() {
    // The place must be captured before rebuild() replaces the widgets it reads.
    Place place = Place::of(*this);
    rebuild();
    place.restoreFocus(*this);
    place.restoreScrolls(*this);
}

AppScope::AppScope(std::shared_ptr<AppState> state)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), state_(std::move(state)) {
    set_name("app-scope");
}

// The search starts at the parent, so an AppScope never finds itself.
AppScope* AppScope::find(Gtk::Widget& widget) {
    for (Gtk::Widget* w = widget.get_parent(); w; w = w->get_parent())
        if (auto* scope = dynamic_cast<AppScope*>(w))
            return scope;
    return nullptr;
}

AppState& AppScope::of(Screen& screen) {
    AppScope* scope = find(screen);
    // g_error aborts the program.
    if (!scope)
        g_error("AppScope::of called from a screen that has no AppScope above it");
    // Only the first call connects. Filtering by watched_ happens in the handler, and the
    // destructor disconnects it.
    if (!screen.subscription_.connected())
        screen.subscription_ = scope->state_->signalChanged().connect([&screen](Changes what) {
            if (any(what & screen.watched_))
                screen.changed(what);
        });
    return *scope->state_;
}

} // namespace qv
