#pragma once
// The splash: deep green with the rings, the bobbing logo tile, the wordmark, the tagline and a
// looping loading bar. It owns its animation and stops it when it goes away.

#include <gtkmm/drawingarea.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>

namespace qv {

// The standard ease-in-out cubic (control points 0.42, 0 and 0.58, 1).
double easeInOutCubic(double t);

class SplashScreen : public Gtk::Overlay {
public:
    SplashScreen();
    ~SplashScreen() override;

    // Animation value 0 … 1 (for tests and the gallery).
    double phase() const { return t_; }

private:
    class Background;
    class Tile;
    class Bar;
    // Places the column's children for its size before it allocates them.
    class Column : public Gtk::Fixed {
    public:
        std::function<void(int, int)> place;

    protected:
        void on_size_allocate(Gtk::Allocation& a) override {
            if (place)
                place(a.get_width(), a.get_height());
            Gtk::Fixed::on_size_allocate(a);
        }
    };

    void layout(int width, int height);
    bool tick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void startAnimation();
    void stopAnimation();
    void setPhase(double t);

    std::unique_ptr<Background> background_;
    Column column_;
    std::unique_ptr<Tile> tile_;
    Gtk::Label wordmark_;
    Gtk::Label tagline_;
    std::unique_ptr<Bar> bar_;
    Gtk::Label footer_;

    double t_ = 0;
    gint64 startUs_ = -1;
    guint tickId_ = 0;
    int lastWidth_ = -1, lastHeight_ = -1;
    double tileSide_ = 0;
};

} // namespace qv
