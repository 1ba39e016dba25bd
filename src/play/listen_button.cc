/*
 * Draws a round mascot button that reads its text aloud when pressed, or stops the reading if that
 * text is already being spoken. _follow keeps the button subscribed to the app's current voice,
 * and _onSaying compares the voice's current text with text_ to set the speaking state. A
 * frame-clock tick callback drives the animation: a one-off hello swell at the first build, a
 * looping talk cycle while speaking, and a short ease back to rest afterwards, all frozen under
 * calm mode. _paint turns these phases into a Pose and draws the disc, the ring and the waves.
 */
#include "src/play/listen_button.h"

#include "src/audio/read_aloud.h"
#include "src/platform.h"
#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/theme.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

// Durations in milliseconds of the hello swell, of one talk cycle and of the ease back to rest.
constexpr double kHelloMs = 700, kTalkMs = 900, kEaseBackMs = 250;
constexpr double pi = std::numbers::pi;

// Holds the voice for as long as it speaks, whatever happens to the button.
Task<void> sayWith(std::shared_ptr<ReadAloud> voice, std::string text) {
    co_await voice->say(std::move(text));
}
Task<void> stopWith(std::shared_ptr<ReadAloud> voice) {
    co_await voice->stop();
}

Glib::RefPtr<Gdk::Pixbuf> mascotPicture() {
    // Loaded once per process. A missing or unreadable file gives a null pixbuf, and the button
    // then shows just the mint disc.
    static Glib::RefPtr<Gdk::Pixbuf> picture = [] {
        const std::string path = Platform::assetsRoot() + "/assets/brand/vik-listen.png";
        Glib::RefPtr<Gdk::Pixbuf> p;
        if (Glib::file_test(path, Glib::FILE_TEST_EXISTS)) {
            try {
                p = Gdk::Pixbuf::create_from_file(path);
            } catch (const Glib::Error& e) {
                g_warning("listen picture unreadable: %s", e.what().c_str());
            }
        }
        return p;
    }();
    return picture;
}

double easeOut(double t) {
    // A cubic ease-out, fast at first and slow at the end; for example, easeOut(0.5) = 1 − 0.125 =
    // 0.875.
    return 1 - std::pow(1 - t, 3);
}

} // namespace

ListenButton::ListenButton(std::string text, std::string label, std::optional<double> size)
    : Screen(Changes::voice | Changes::settings), text_(std::move(text)), label_(std::move(label)),
      askedSize_(size), face_(*this), waves_(Color{}) {
    set_halign(Gtk::ALIGN_START);
    set_valign(Gtk::ALIGN_CENTER);
    button_.set_relief(Gtk::RELIEF_NONE);
    button_.get_style_context()->add_class("listen-button");
    auto css = Gtk::CssProvider::create();
    // Strips the button's own padding, border and background, so only the painted face shows.
    css->load_from_data(".listen-button { padding: 0; min-width: 0; min-height: 0; border: 0; "
                        "background: none; box-shadow: none; }");
    button_.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    button_.set_tooltip_text(label_);
    setAccessibleName(button_, label_);
    // The key is "listen-" plus the label, so buttons with the same label share a key.
    setControlKey(button_, "listen-" + label_);
    button_.add(face_);
    button_.signal_clicked().connect([this] { _press(); });
    pack_start(button_, Gtk::PACK_SHRINK);
    button_.show_all();
    // The pictured mascot is decoration; the button says what it does.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(face_.gobj())))
        atk_object_set_role(a, ATK_ROLE_REDUNDANT_OBJECT);
    // A hidden face drops its tick callback, and _startTicks will not add one again until the face
    // is mapped.
    face_.signal_unmap().connect([this] { _stopTicks(); });
    calm_ = signalCalmChanged().connect([this](bool) {
        // Turning calm on puts the face at rest at once. Turning it off only allows new
        // animations; ones already cut short do not resume.
        if (calm()) {
            still_ = true;
            _stopTicks();
            hello_ = talk_ = 0;
            helloRunning_ = talkRunning_ = easingBack_ = false;
            face_.queue_draw();
        } else {
            still_ = false;
        }
    });
}

ListenButton::~ListenButton() {
    // Each connection captures this, so all of them are cut before the button goes.
    _stopTicks();
    saying_.disconnect();
    calm_.disconnect();
}

void ListenButton::rebuild() {
    still_ = calm();
    if (askedSize_) {
        size_ = *askedSize_;
    } else {
        auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
        int w = 0, h = 0;
        if (window && window->get_realized())
            window->get_size(w, h);
        // Without an asked size: 64 when the window's smaller side is under 600, otherwise 72. It
        // is also 72 before the window is realized, when w and h stay 0.
        size_ = (w > 0 && h > 0 && std::min(w, h) < 600) ? 64 : 72;
    }
    face_.queue_resize();
    _follow();
    // The hello swell plays once per button, at its first rebuild, and not at all under calm.
    if (!helloDone_) {
        helloDone_ = true;
        if (!still_) {
            helloRunning_ = true;
            helloStart_ = 0;
            _startTicks();
        }
    }
}

void ListenButton::changed(Changes) {
    _follow();
}

void ListenButton::_follow() {
    std::shared_ptr<ReadAloud> voice = state().voice();
    // Subscribes again only when the voice object changes; in either case _onSaying re-reads the
    // state.
    if (voice != voice_) {
        saying_.disconnect();
        voice_ = std::move(voice);
        saying_ = voice_->signalSaying().connect([this] { _onSaying(); });
    }
    _onSaying();
}

void ListenButton::_onSaying() {
    const auto saying = voice_ ? voice_->saying() : std::nullopt;
    // A button counts as speaking only while the voice reads exactly its text, so buttons with the
    // same text light up together.
    const bool speaking = saying && *saying == text_;
    if (speaking == speaking_)
        return;
    speaking_ = speaking;
    if (speaking_)
        button_.get_style_context()->add_class("speaking");
    else
        button_.get_style_context()->remove_class("speaking");
    // Talk starts its cycle from zero. When speech ends, talk_ eases down from wherever it
    // stopped.
    if (speaking_ && !still_) {
        talkRunning_ = true;
        easingBack_ = false;
        talkStart_ = 0;
        _startTicks();
    } else if (!speaking_ && talkRunning_) {
        talkRunning_ = false;
        easingBack_ = true;
        easeStart_ = 0;
        easeFrom_ = talk_;
        _startTicks();
    }
    face_.queue_draw();
}

void ListenButton::_press() {
    if (!voice_)
        return;
    // A press while this text is being spoken stops the voice instead of reading again.
    if (speaking_)
        state().startInBackground(stopWith(voice_), "stop reading");
    else
        state().startInBackground(sayWith(voice_, text_), "read aloud");
}

void ListenButton::_startTicks() {
    // Keeps at most one callback at a time, and adds none while the face is unmapped.
    if (tick_ || !face_.get_mapped())
        return;
    tick_ = face_.add_tick_callback(sigc::mem_fun(*this, &ListenButton::_tick));
}

void ListenButton::_stopTicks() {
    if (tick_)
        face_.remove_tick_callback(tick_);
    tick_ = 0;
}

bool ListenButton::_tick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (helloRunning_) {
        if (!helloStart_)
            helloStart_ = now;
        // Frame times are in microseconds: dividing by 1000 gives ms, and dividing by kHelloMs
        // gives 0 to 1. For example, 350 ms in gives 0.5.
        hello_ = std::min(1.0, double(now - helloStart_) / 1000.0 / kHelloMs);
        if (hello_ >= 1) {
            helloRunning_ = false;
            hello_ = 0; // settled: sin(π) is no swell
        }
    }
    if (talkRunning_) {
        if (!talkStart_)
            talkStart_ = now;
        // Wraps to 0 to 1 every 900 ms; for example, 1350 ms in gives 0.5.
        talk_ = std::fmod(double(now - talkStart_) / 1000.0 / kTalkMs, 1.0);
    } else if (easingBack_) {
        if (!easeStart_)
            easeStart_ = now;
        const double t = std::min(1.0, double(now - easeStart_) / 1000.0 / kEaseBackMs);
        // For example, stopping at talk_ 0.4 and halfway through the ease gives 0.4 × (1 − 0.875)
        // = 0.05.
        talk_ = easeFrom_ * (1 - easeOut(t));
        if (t >= 1) {
            easingBack_ = false;
            talk_ = 0;
        }
    }
    face_.queue_draw();
    if (helloRunning_ || talkRunning_ || easingBack_)
        return true;
    // Returning false removes the callback, so tick_ is cleared to match.
    tick_ = 0;
    return false;
}

ListenButton::Pose ListenButton::poseFor(double hello, double talk, bool speaking, bool still,
                                         double size) {
    Pose pose;
    if (still)
        return pose;
    // Peaks at 1.12 halfway through the hello; hello_ at 0 gives 1.
    pose.scale = 1 + 0.12 * std::sin(hello * pi);
    if (speaking) {
        // Over one talk cycle the face bobs twice, by up to 3 % of the size, and tilts once, by up
        // to 0.05 rad.
        const double a = talk * 2 * pi;
        pose.down = std::sin(2 * a) * 0.03 * size;
        pose.turn = std::sin(a) * 0.05;
    }
    return pose;
}

void ListenButton::Face::paint(const Cairo::RefPtr<Cairo::Context>& cr, double, double) {
    owner_._paint(cr);
}

void ListenButton::Face::naturalSize(double& w, double& h) const {
    // The disc takes size × size, and the waves fill the space from 0.88 × size to 1.5 × size to
    // its right.
    w = 1.5 * owner_.size_;
    h = owner_.size_;
}

Insets ListenButton::Face::overflow() const {
    // Up to 12 % of swell, plus the shadow's blur and its 2 pixels down.
    const double s = owner_.size_;
    // 0.06 × size is half the 12 % swell on each side. For size 72 that makes 16.32 px on three
    // sides and 20.32 px below.
    return {0.06 * s + 12, 0.06 * s + 12, 0.06 * s + 12, 0.06 * s + 16};
}

void ListenButton::_paint(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double s = size_;
    const Pose pose = poseFor(hello_, talk_, speaking_, still_, s);
    const double r = s / 2;
    const Theme& theme = Theme::of(*this);

    cr->save();
    // Moves the origin to the disc's centre, so the swell, the bob and the tilt all pivot there.
    cr->translate(r, r + pose.down);
    cr->rotate(pose.turn);
    cr->scale(pose.scale, pose.scale);
    // Shadow 2 px down: deeper while speaking.
    BoxShadow shadow{Color::rgb(0x000000).withAlpha(speaking_ ? 0.25 : 0.15), 0, 2,
                     speaking_ ? 10.0 : 4.0, 0};
    const double inner = r;
    paint::boxShadow(cr, -inner, -inner, 2 * inner, 2 * inner, inner, shadow, true);
    cr->arc(0, 0, inner, 0, 2 * pi);
    paint::setColor(cr, brand::mint);
    cr->fill();
    if (auto picture = mascotPicture()) {
        cr->save();
        cr->arc(0, 0, inner, 0, 2 * pi);
        cr->clip();
        // Scales the picture's shorter side to the disc's diameter so it covers the circle; the
        // clip trims the rest.
        const double k =
            2 * inner / std::min(picture->get_width(), std::max(1, picture->get_height()));
        cr->scale(k, k);
        Gdk::Cairo::set_source_pixbuf(cr, picture, -picture->get_width() / 2.0,
                                      -picture->get_height() / 2.0);
        cr->paint();
        cr->restore();
    }
    // The ring is inset by half its width, so it stays inside the disc.
    cr->arc(0, 0, inner - 0.02 * s, 0, 2 * pi);
    cr->set_line_width(0.04 * s);
    paint::setColor(cr, Color::rgb(0x1A1A1A));
    cr->stroke();
    // Restored before the waves, which neither swell nor tilt.
    cr->restore();

    waves_.set(talk_, speaking_, still_, theme.scheme.primary);
    cr->save();
    // The waves' box is 0.62 × size wide and starts at 0.88 × size, overlapping the disc's right
    // edge, which lies at 1.0 × size.
    cr->translate(0.88 * s, 0);
    cr->rectangle(0, 0, 0.62 * s, s);
    cr->clip();
    waves_.paint(cr, 0.62 * s, s);
    cr->restore();
}

} // namespace qv
