#pragma once
// The round mascot button that reads a text aloud: it swells once when it appears, and while
// its text is being read it bobs and sends out sound waves; pressed again it stops. Reduced
// motion keeps it still. It follows the voice's saying notifications.

#include "src/app_scope.h"
#include "src/ui/drawn_piece.h"
#include "src/ui/waves.h"

#include <gtkmm/button.h>
#include <sigc++/connection.h>

#include <memory>
#include <optional>
#include <string>

namespace qv {

class ReadAloud;

class ListenButton : public Screen {
public:
    // label: the tooltip and screen-reader name; the control key is "listen-{label}".
    // size: the mascot circle's diameter; by default 72, or 64 in a window under 600 high.
    ListenButton(std::string text, std::string label, std::optional<double> size = std::nullopt);
    ~ListenButton() override;
    void rebuild() override;

    bool speaking() const { return speaking_; }
    double size() const { return size_; }
    // The animation values: the arrival swell and the talking cycle (0 … 1).
    double hello() const { return hello_; }
    double talk() const { return talk_; }
    Gtk::Button& button() { return button_; }

    // The mascot circle's scale, offset down and turn (radians) for the animation values.
    struct Pose {
        double scale = 1, down = 0, turn = 0;
    };
    static Pose poseFor(double hello, double talk, bool speaking, bool still, double size);

protected:
    void changed(Changes what) override;

private:
    // The mascot and its waves in 1.5 × size by size; the swell and the shadow spill over.
    class Face : public DrawnPiece {
    public:
        explicit Face(ListenButton& owner) : owner_(owner) {}
        void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

    protected:
        void naturalSize(double& w, double& h) const override;
        Insets overflow() const override;

    private:
        ListenButton& owner_;
    };

    void _follow();
    void _onSaying();
    void _press();
    void _startTicks();
    bool _tick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void _stopTicks();
    void _paint(const Cairo::RefPtr<Cairo::Context>& cr);

    std::string text_, label_;
    std::optional<double> askedSize_;
    double size_ = 72;
    Gtk::Button button_;
    Face face_;
    Waves waves_;
    std::shared_ptr<ReadAloud> voice_;
    sigc::connection saying_, calm_;
    bool speaking_ = false;
    bool still_ = false;

    // The two controllers: hello runs once (700 ms); talk repeats (900 ms) while speaking and
    // eases back to 0 (250 ms) when speaking stops.
    double hello_ = 0, talk_ = 0;
    bool helloRunning_ = false, talkRunning_ = false, easingBack_ = false, helloDone_ = false;
    gint64 helloStart_ = 0, talkStart_ = 0, easeStart_ = 0;
    double easeFrom_ = 0;
    guint tick_ = 0;
};

} // namespace qv
