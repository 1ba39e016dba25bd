#pragma once
// The pressable key: a face on a coloured edge that sinks when touched. Without a tap action
// it is a flat, still panel.

#include "src/ui/color.h"
#include "src/ui/layer_cache.h"

#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>

namespace qv {

class PressKey : public Gtk::Button {
public:
    struct Options {
        std::function<void()> onTap; // none: not pressable
        std::optional<Color> face;   // none: the theme's lowest surface container
        std::optional<Color> edge;   // none: the face 0.14 darker
        double radius = 20;
        double depth = 6;
        double margin = 16;
        std::string controlKey;
        bool glow = false;
    };

    PressKey(Gtk::Widget* content, Options options);

    bool pressable() const { return bool(options_.onTap); }
    // The depth in force: the given one when pressable, else 0.
    double depth() const { return pressable() ? options_.depth : 0; }
    bool pressed() const { return pressed_; }
    // How far the key sits below its rest position now (animated).
    double offset() const { return offset_; }
    Color face() const;
    Color edge() const;
    // Changes the edge colour (none: the face 0.14 darker), for keys whose edge follows the
    // theme.
    void setEdge(std::optional<Color> edge) {
        options_.edge = edge;
        queue_draw();
    }

    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h);

protected:
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_button_press_event(GdkEventButton* event) override;
    void on_unmap() override;

private:
    void _onStateFlags(Gtk::StateFlags previous);
    void _press(bool down);
    void _startTicking();
    bool _onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);

    Options options_;
    bool pressed_ = false;
    double offset_ = 0;
    double offsetFrom_ = 0, offsetTo_ = 0;
    gint64 pressStart_ = 0;
    struct Ripple {
        double x = 0, y = 0;
        gint64 start = 0;
        bool active = false;
    } ripple_;
    guint tickId_ = 0;
    LayerCache base_{"press-key-base"}, face_{"press-key-face"};
};

} // namespace qv
