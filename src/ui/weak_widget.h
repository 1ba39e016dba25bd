#pragma once
// A widget pointer that becomes null when the widget is destroyed: for remembering what had the
// focus, which may be rebuilt away before it is wanted back.

#include <gtkmm/widget.h>

#include <utility>

namespace qv {

class WeakWidget {
public:
    WeakWidget() = default;
    explicit WeakWidget(Gtk::Widget* w) { reset(w); }
    WeakWidget(WeakWidget&& o) noexcept {
        reset(o.get());
        o.reset(nullptr);
    }
    WeakWidget& operator=(WeakWidget&& o) noexcept {
        if (this != &o) {
            reset(o.get());
            o.reset(nullptr);
        }
        return *this;
    }
    WeakWidget(const WeakWidget&) = delete;
    WeakWidget& operator=(const WeakWidget&) = delete;
    ~WeakWidget() { reset(nullptr); }

    void reset(Gtk::Widget* w) {
        if (object_)
            g_object_remove_weak_pointer(G_OBJECT(object_), reinterpret_cast<gpointer*>(&object_));
        object_ = w ? w->gobj() : nullptr;
        if (object_)
            g_object_add_weak_pointer(G_OBJECT(object_), reinterpret_cast<gpointer*>(&object_));
    }
    Gtk::Widget* get() const { return object_ ? Glib::wrap(object_) : nullptr; }

private:
    GtkWidget* object_ = nullptr;
};

} // namespace qv
