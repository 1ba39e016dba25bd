#pragma once
// A layer over the whole navigator for a dialog or a sheet: a scrim over the pages and a panel
// above it. It closes with an answer of any type (or none), which the opener awaits; a tap on
// the scrim or Escape closes it without one.

#include "src/ui/tween.h"
#include "src/ui/weak_widget.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>

#include <any>
#include <memory>
#include <string>

namespace qv {

class Navigator;
class Outcome;

class ModalLayer : public Gtk::Overlay {
public:
    ~ModalLayer() override;

    bool isOpen() const { return navigator_ != nullptr && !closing_; }
    // Closes the layer without an answer, or with one; only the first close counts.
    void close() { closeWith({}); }
    template <class T> void close(T answer) { closeWith(std::any(std::move(answer))); }
    void closeWith(std::any answer);

    // Whether a tap on the scrim and Escape close the layer (they do unless told otherwise).
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    bool dismissible() const { return dismissible_; }
    // The widget that gets the focus when the layer opens; otherwise its first focusable one.
    void setInitialFocus(Gtk::Widget& widget) { initialFocus_.reset(&widget); }

    Gtk::Widget& panel() { return *panel_; }
    Gtk::Widget& scrim() { return scrim_; }

protected:
    enum class Placement { centre, bottom };
    // panel: managed; the card the layer shows. scrimKey: the control key of the scrim.
    ModalLayer(Gtk::Widget& panel, Placement placement, const std::string& scrimKey);

    bool on_get_child_position(Gtk::Widget* widget, Gdk::Rectangle& allocation) override;

private:
    friend class Navigator;
    class Scrim : public Gtk::EventBox {
    public:
        explicit Scrim(ModalLayer& layer);

    protected:
        bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
        bool on_button_press_event(GdkEventButton* event) override;
        bool on_button_release_event(GdkEventButton* event) override;

    private:
        ModalLayer& layer_;
        bool pressed_ = false;
    };

    // Called by the navigator: shows the layer (animated unless calm) and moves the focus in.
    void _open(Navigator& navigator, std::shared_ptr<Outcome> outcome);
    // Hides the layer after it has been closed; done runs once it is out of sight.
    void _retract(std::function<void()> done);
    void _focusIn();
    void _apply(double shown);

    Scrim scrim_;
    Gtk::Widget* panel_;
    Placement placement_;
    Navigator* navigator_ = nullptr;
    std::shared_ptr<Outcome> outcome_;
    WeakWidget initialFocus_;
    bool dismissible_ = true;
    bool closing_ = false;
    double shown_ = 0;
    Tween motion_;
};

} // namespace qv
