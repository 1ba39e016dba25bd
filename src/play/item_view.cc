/*
 * Builds one question's page as a vertically scrolling column: the question row with its listen
 * control, the stem on a white card, and pressable choice cards wrapped into lines. Every picture
 * is an ItemPicture listed in pictures_. The constructor sizes them at scale 1 and starts one
 * loading coroutine each; each coroutine gets a decoded pixbuf through a shared recent-use cache
 * and counts down pending_ until picturesDone_ fires. Each size allocation recomputes the scale
 * with itemScale and re-wraps the cards with choiceRows. A tap or a letter or digit key picks a
 * choice through _choose, which emits chosen_ and then runs the onChoose action.
 */
#include "src/play/item_view.h"

#include "engine/async/timers.h"
#include "src/content/content_pack.h"
#include "src/play/listen_button.h"
#include "src/play/read_along_text.h"
#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/press_key.h"
#include "src/ui/theme.h"
#include "src/ui/widget_tree.h"

#include <gdk/gdk.h>
#include <gdkmm/frameclock.h>
#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

namespace qv {
namespace {

// Length of the turn-over of a revealed stem cell, in milliseconds.
constexpr double kTurnMs = 650;
const Color kInk = Color::rgb(0x1F2A28);
const Color kNeutralBorder = Color::rgb(0xD9D1C1);
const Color kCardFace = Color::rgb(0xFFFFFF);

// A small store of the most recently used values by key, oldest dropped first.
template <class V> class Recent {
public:
    // A least-recently-used store. order_ holds entries newest first and index_ maps each key to
    // its list node, so a hit can be moved to the front without searching the list.
    explicit Recent(std::size_t capacity) : capacity_(capacity) {}
    // A hit moves its entry to the front, making it the last to be dropped. The pointer stays
    // valid until that entry is evicted, replaced or cleared, since list nodes do not move.
    const V* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end())
            return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }
    void clear() {
        order_.clear();
        index_.clear();
    }
    void put(const std::string& key, V value) {
        // An existing key is removed first, so each key has one entry and putting it again also
        // makes it the newest.
        if (auto it = index_.find(key); it != index_.end()) {
            order_.erase(it->second);
            index_.erase(it);
        }
        order_.emplace_front(key, std::move(value));
        index_[key] = order_.begin();
        // The oldest entries go from the back until the capacity holds; with a capacity of 0,
        // every put is dropped at once.
        while (order_.size() > capacity_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

private:
    std::size_t capacity_;
    std::list<std::pair<std::string, V>> order_;
    std::map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index_;
};

// Decoded pictures, so that a view rebuilt for the same question (after an answer) does not
// read and decode them again.
Recent<Glib::RefPtr<Gdk::Pixbuf>>& decoded() {
    // Function-local statics shared by every view, cleared by forgetPictures; keys are built from
    // the pack's describe() of the picture, so any view showing the same file reuses the entry.
    static Recent<Glib::RefPtr<Gdk::Pixbuf>> cache(96);
    return cache;
}

// Pictures scaled to the device pixels they fill, ready to copy.
Recent<Cairo::RefPtr<Cairo::ImageSurface>>& scaled() {
    // Keyed also by pixel size and grey look, so each size and look of a picture has its own
    // entry.
    static Recent<Cairo::RefPtr<Cairo::ImageSurface>> cache(64);
    return cache;
}

// An ease-out that overshoots: 0 at p = 0, 1 at p = 1 and about 1.09 at p = 0.5, so the turn
// swings a little past flat before settling.
double backOut(double p) {
    const double c1 = 1.70158, c3 = c1 + 1;
    const double q = p - 1;
    return 1 + c3 * q * q * q + c1 * q * q;
}

// The text is escaped before it goes into the markup, so choice text with < or & shows as written;
// a weight of 0 keeps the default weight.
Gtk::Label* inkLabel(const std::string& text, TextRole role, int weight = 0) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    std::string markup = "<span foreground=\"" + kInk.css() + "\"";
    if (weight)
        markup += " font_weight=\"" + std::to_string(weight) + "\"";
    label->set_markup(markup + ">" + Glib::Markup::escape_text(text) + "</span>");
    label->get_style_context()->add_class(std::string(textRoleClass(role)));
    return label;
}

} // namespace

// One picture of the question: a drawing (in colour or grey), a photograph, the question-mark
// tile, or the broken-picture mark, drawn at the pixels of the device from the pack's picture.
class ItemPicture : public Gtk::DrawingArea {
public:
    // A picture is loading until _load sets it or marks it broken; a tile with no name stays
    // loading and draws the question mark anyway.
    enum class State { loading, ready, broken };

    ItemPicture(std::optional<std::string> name, PictureSize natural, PictureLook look,
                bool turnOver)
        : name_(std::move(name)), natural_(natural), look_(look), turnOver_(turnOver) {
        // The control key names the look: question tile, photo, grey drawing or colour drawing.
        if (!name_)
            setControlKey(*this, "question-tile");
        else if (look_ == PictureLook::photo)
            setControlKey(*this, "photo");
        else if (look_ == PictureLook::greyDrawing)
            setControlKey(*this, "black-and-white");
        else
            setControlKey(*this, "picture");
        // The card's label carries the meaning.
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
            atk_object_set_role(a, ATK_ROLE_REDUNDANT_OBJECT);
        set_halign(Gtk::ALIGN_CENTER);
        set_valign(Gtk::ALIGN_CENTER);
    }

    const std::optional<std::string>& name() const { return name_; }
    PictureLook look() const { return look_; }
    State state() const { return state_; }
    // Only named pictures are loaded; the question-mark tile is drawn.
    bool needsLoad() const { return name_.has_value(); }

    // An equal scale returns early, so an unchanged allocation queues no resize.
    void setScale(double s) {
        if (s == scale_)
            return;
        scale_ = s;
        queue_resize();
    }
    // The look can change here, because a photo that failed comes back as a drawing; the control
    // key follows the new look.
    void setPicture(Glib::RefPtr<Gdk::Pixbuf> pixbuf, std::string key, PictureLook look) {
        pixbuf_ = std::move(pixbuf);
        key_ = std::move(key);
        if (look != look_) {
            look_ = look;
            setControlKey(*this, look_ == PictureLook::greyDrawing ? "black-and-white" : "picture");
        }
        state_ = State::ready;
        queue_draw();
    }
    void setBroken() {
        state_ = State::broken;
        setControlKey(*this, "broken-picture");
        queue_draw();
    }

protected:
    // The widget asks for exactly its natural size times the scale, rounded up: a 120 px picture
    // at 1.33 asks for 160.
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        minimum = natural = int(std::ceil(natural_.width * scale_));
    }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override {
        minimum = natural = int(std::ceil(natural_.height * scale_));
    }

    void on_map() override {
        Gtk::DrawingArea::on_map();
        // The turn starts when the picture first appears, not when it is built. It starts only
        // when no tick is registered, and reduced motion skips it.
        if (turnOver_ && !calm() && !tick_) {
            start_ = 0;
            tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
                const gint64 now = clock->get_frame_time();
                if (!start_)
                    start_ = now;
                // Progress counts from the first frame: 325 ms in gives p = 0.5.
                const double p = (now - start_) / 1000.0 / kTurnMs;
                // turn_ runs from 1 (edge-on) to 0 (flat), dipping slightly below 0 at the
                // overshoot; reduced motion turned on mid-turn ends it at once.
                turn_ = p >= 1 || calm() ? 0 : 1 - backOut(p);
                queue_draw();
                if (turn_ == 0)
                    tick_ = 0;
                return turn_ != 0;
            });
            // turn_ is set after the callback is added, so the very first draw already shows the
            // picture edge-on.
            turn_ = 1;
        }
    }

    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        // The picture is drawn at its scaled size, centred in its allocation.
        const double w = natural_.width * scale_, h = natural_.height * scale_;
        const double x = (get_allocated_width() - w) / 2, y = (get_allocated_height() - h) / 2;
        cr->save();
        if (turn_ != 0) {
            // Turning about the vertical centre line: the picture narrows with the cosine of
            // its angle, its near edge a little taller than its far one.
            const double a = turn_ * M_PI / 2;
            // The turn scales about the picture's centre, not its left edge; the x scale stays
            // above zero so the matrix remains invertible at a full quarter turn.
            cr->translate(x + w / 2, y + h / 2);
            cr->scale(std::max(0.001, std::cos(a)), 1 + 0.0015 * w * std::sin(std::abs(a)) / 4);
            cr->translate(-(x + w / 2), -(y + h / 2));
        }
        // A named picture that is still loading draws nothing until it is ready or broken.
        if (!name_)
            _tile(cr, x, y, w, h);
        else if (state_ == State::ready)
            _image(cr, x, y, w, h);
        else if (state_ == State::broken)
            _broken(cr, x, y, w, h);
        cr->restore();
        return true;
    }

private:
    void _tile(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h) {
        // The tile is a square on the smaller side, centred in the box.
        const double side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        paint::boxShadow(cr, x, y, side, side, 10, {brand::amber.withAlpha(0.35), 0, 0, 14, 0});
        paint::roundedRect(cr, x + 1.25, y + 1.25, side - 2.5, side - 2.5, 10);
        paint::setColor(cr, Color::rgb(0xFFF6E6));
        cr->fill_preserve();
        cr->set_line_width(2.5);
        paint::setColor(cr, brand::amber);
        cr->stroke();
        auto layout = Pango::Layout::create(cr);
        Pango::FontDescription font("Fredoka Bold");
        // The question mark grows with the item's scale: 48 px at 1, about 29 px at 0.6.
        font.set_absolute_size(48 * scale_ * PANGO_SCALE);
        layout->set_font_description(font);
        layout->set_text("?");
        int lw = 0, lh = 0;
        layout->get_pixel_size(lw, lh);
        cr->move_to(x + (side - lw) / 2, y + (side - lh) / 2);
        paint::setColor(cr, brand::brandBrown);
        layout->show_in_cairo_context(cr);
    }

    void _broken(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h) {
        // A dashed outline of the picture's box, so a missing picture still shows the space it
        // takes.
        paint::roundedRect(cr, x + 1, y + 1, w - 2, h - 2, 8 * scale_);
        const std::vector<double> dashes{6, 4};
        cr->set_dash(dashes, 0);
        cr->set_line_width(1.5);
        paint::setColor(cr, Color::rgb(0xB7AE9E));
        cr->stroke();
        cr->unset_dash();
        // A torn photograph, drawn rather than taken from the icon font so that it shows
        // wherever the picture is missing.
        const double side = std::min({56.0, w * 0.5, h * 0.5});
        const double fx = x + (w - side) / 2, fy = y + (h - side) / 2;
        const Color ink = Color::rgb(0x8A8275);
        paint::setColor(cr, ink);
        cr->set_line_width(std::max(1.5, side / 16));
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        paint::roundedRect(cr, fx, fy, side, side, side / 8);
        cr->stroke();
        // The hills and sun of a picture, and a crack across it.
        cr->move_to(fx + side * 0.12, fy + side * 0.78);
        cr->line_to(fx + side * 0.38, fy + side * 0.50);
        cr->line_to(fx + side * 0.56, fy + side * 0.68);
        cr->line_to(fx + side * 0.70, fy + side * 0.56);
        cr->line_to(fx + side * 0.88, fy + side * 0.78);
        cr->stroke();
        cr->arc(fx + side * 0.70, fy + side * 0.28, side * 0.09, 0, 2 * M_PI);
        cr->fill();
        // The crack is stroked in the card's colour and runs 2 px past the frame at top and
        // bottom, so it reads as a cut through the drawing.
        cr->move_to(fx + side * 0.30, fy - 2);
        cr->line_to(fx + side * 0.46, fy + side * 0.36);
        cr->line_to(fx + side * 0.36, fy + side * 0.58);
        cr->line_to(fx + side * 0.54, fy + side + 2);
        cr->set_line_width(std::max(3.0, side / 8));
        paint::setColor(cr, kCardFace);
        cr->stroke();
    }

    // The picture copied 1:1 onto the device pixels it covers, scaled once per size.
    void _image(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h) {
        // Sizes in device pixels: at device scale 2, a picture 160.4 px wide becomes 321 px.
        const double ds = paint::deviceScale(cr);
        const int pw = std::max(1, int(std::lround(w * ds)));
        const int ph = std::max(1, int(std::lround(h * ds)));
        // The grey marker keeps a grey copy and a colour copy of the same picture at the same size
        // from sharing an entry.
        const std::string key = key_ + "@" + std::to_string(pw) + "x" + std::to_string(ph) +
                                (look_ == PictureLook::greyDrawing ? "g" : "");
        Cairo::RefPtr<Cairo::ImageSurface> surface;
        if (auto* kept = scaled().find(key)) {
            surface = *kept;
        } else {
            surface = _scaled(pw, ph);
            scaled().put(key, surface);
        }
        double dx = x, dy = y;
        // The top-left corner is rounded to a whole device pixel and mapped back, so the copy
        // lands on pixel boundaries and is not resampled.
        cr->user_to_device(dx, dy);
        dx = std::round(dx);
        dy = std::round(dy);
        cr->device_to_user(dx, dy);
        cr->save();
        if (look_ == PictureLook::photo) {
            // Photos get rounded corners; drawings are copied unclipped.
            paint::roundedRect(cr, dx, dy, w, h, 8 * scale_);
            cr->clip();
        }
        cr->translate(dx, dy);
        // Undoing the device scale makes one surface pixel one device pixel.
        cr->scale(1 / ds, 1 / ds);
        cr->set_source(surface, 0, 0);
        cr->paint();
        cr->restore();
    }

    Cairo::RefPtr<Cairo::ImageSurface> _scaled(int pw, int ph) {
        Glib::RefPtr<Gdk::Pixbuf> source = pixbuf_;
        if (look_ == PictureLook::photo) {
            // Cropped to cover the box.
            const double sw = source->get_width(), sh = source->get_height();
            // A cover crop: the larger ratio fills the box and the excess is cut evenly from both
            // sides. A 400 × 300 photo in a 240 × 240 box gives k = 0.8 and a 300 × 300 crop from
            // x = 50.
            const double k = std::max(pw / sw, ph / sh);
            const int cw = std::clamp(int(std::lround(pw / k)), 1, int(sw));
            const int ch = std::clamp(int(std::lround(ph / k)), 1, int(sh));
            source = Gdk::Pixbuf::create_subpixbuf(source, (int(sw) - cw) / 2, (int(sh) - ch) / 2,
                                                   cw, ch);
        }
        // A source already at the right size is used as it is, without a bilinear copy.
        auto sized = source->get_width() == pw && source->get_height() == ph
                         ? source
                         : source->scale_simple(pw, ph, Gdk::INTERP_BILINEAR);
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, pw, ph);
        {
            auto c = Cairo::Context::create(surface);
            // GDK converts the pixbuf into Cairo's ARGB here; the context is scoped so it is gone
            // before the data is touched directly.
            gdk_cairo_set_source_pixbuf(c->cobj(), sized->gobj(), 0, 0);
            c->paint();
        }
        // flush comes before writing the pixels directly and mark_dirty after, as Cairo requires
        // for direct access to an image surface.
        surface->flush();
        if (look_ == PictureLook::greyDrawing) {
            greyPixels(surface->get_data(), pw, ph, surface->get_stride());
            surface->mark_dirty();
        }
        return surface;
    }

    std::optional<std::string> name_;
    PictureSize natural_;
    PictureLook look_;
    bool turnOver_;
    double scale_ = 1;
    State state_ = State::loading;
    Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
    std::string key_;
    // The part of a quarter turn still left; 0 when flat.
    double turn_ = 0;
    // Frame time of the first tick, in microseconds; 0 before it.
    gint64 start_ = 0;
    // Tick callback id; 0 when no turn runs.
    guint tick_ = 0;
};

// A choice: its picture or text over its letter, on a white key with a border showing its
// mark.
class ChoiceCard : public PressKey {
public:
    // The border colour and width show the card's mark; the key's face, edge and depth come from
    // the options.
    ChoiceCard(Gtk::Widget* content, Options options, Color border, double borderWidth)
        : PressKey(content, std::move(options)), border_(border), borderWidth_(borderWidth) {}

    // Only one of text and picture is set, so _applyScale can resize a text card and the picture
    // list covers the other kind.
    Gtk::Label* text = nullptr;     // a text choice's box
    ItemPicture* picture = nullptr; // a picture choice's picture

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        const double w = get_allocated_width(), h = get_allocated_height();
        cr->save();
        // The key is painted first, then the border on its face. The face is the card's height
        // less depth() and is moved down by offset(), and the child moves with it.
        paint(cr, w, h);
        const double faceH = h - depth();
        // The stroke is inset by half its width so all of it falls inside the face; the corner
        // radius shrinks by the same amount so it follows the key's 18 px corner.
        const double inset = borderWidth_ / 2;
        paint::roundedRect(cr, inset, offset() + inset, w - 2 * inset, faceH - 2 * inset,
                           18 - inset);
        cr->set_line_width(borderWidth_);
        paint::setColor(cr, border_);
        cr->stroke();
        cr->restore();
        // The handler returns true without calling the base, so the child is drawn only here,
        // translated like the face.
        if (Gtk::Widget* child = get_child()) {
            cr->save();
            cr->translate(0, offset());
            propagate_draw(*child, cr);
            cr->restore();
        }
        return true;
    }

private:
    Color border_;
    double borderWidth_;
};

namespace {

// The white card behind a matrix or a row of stem pictures.
class StemCard : public Gtk::Box {
public:
    StemCard() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) { set_halign(Gtk::ALIGN_CENTER); }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        const double w = get_allocated_width(), h = get_allocated_height();
        // A firm shadow just below, inside the card's own box so nothing cuts it off.
        constexpr double drop = 4;
        // The shadow shape reaches the bottom from 4 px down, and the face covers all of it but a
        // 4 px band at the bottom.
        paint::roundedRect(cr, 0, drop, w, h - drop, 18);
        paint::setColor(cr, brand::deepGreen.withAlpha(0.14));
        cr->fill();
        paint::roundedRect(cr, 1, 1, w - 2, h - drop - 2, 18);
        paint::setColor(cr, kCardFace);
        cr->fill_preserve();
        cr->set_line_width(2);
        paint::setColor(cr, kNeutralBorder);
        cr->stroke();
        // The children are drawn after the card, on top of it.
        return Gtk::Box::on_draw(cr);
    }
};

} // namespace

ItemView::ItemView(Item item, std::shared_ptr<const ContentPack> pack, PictureStyle pictures,
                   std::optional<std::string> chosen,
                   std::function<void(const std::string&)> onChoose, bool reveal, Voice voice)
    : item_(std::move(item)), pack_(std::move(pack)), style_(pictures),
      chosenId_(std::move(chosen)), onChoose_(std::move(onChoose)), reveal_(reveal),
      voice_(std::move(voice)) {
    setControlKey(*this, "item-view");
    // No horizontal scrollbar: the column gets the view's width, so the cards wrap into lines;
    // vertical scrolling appears only when needed.
    set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
    set_hexpand(true);
    set_vexpand(true);
    // photos_ is decided once for the whole item; _picture may still turn single figures back into
    // drawings.
    photos_ = usePhotos(style_, *pack_, item_);
    stem_ = StemParts::of(item_);
    question_ = QuestionRow::of(item_, pack_->reader);

    column_.set_border_width(int(kPageMargin));
    column_.pack_start(*_question(), Gtk::PACK_SHRINK);
    if (stem_.type != "none") {
        Gtk::Widget* stem = _stem();
        stem->set_margin_top(16);
        column_.pack_start(*stem, Gtk::PACK_SHRINK);
    }
    Gtk::Widget* choices = _choices();
    // Without a stem, the choices stand 36 px below the question; with one, they stand 40 px below
    // the stem, which is itself 16 px below the question.
    choices->set_margin_top(int(stem_.type == "none" ? kNoStemGap : kStemGap) +
                            (stem_.type == "none" ? 16 : 0));
    column_.pack_start(*choices, Gtk::PACK_SHRINK);
    add(column_);
    // The scrolled window wraps the non-scrollable column in a viewport, whose frame shadow is
    // turned off here.
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    column_.show_all();

    // Scale 1 gives every picture a size before the first allocation; on_size_allocate then sets
    // the real scale.
    _applyScale(1.0);
    for (ItemPicture* p : pictures_)
        if (p->needsLoad()) {
            // pending_ counts only named pictures. With none, picturesDone() is true at once and
            // picturesDone_ is never emitted.
            ++pending_;
            scope_.spawn(_load(p), "loading a picture");
        }

    if (question_.readOnArrival() && voice_.autoSay) {
        // After the first frame, and only while the view is still there.
        auto first = std::make_shared<sigc::connection>();
        *first = signal_draw().connect(
            [this, first](const Cairo::RefPtr<Cairo::Context>&) {
                // The handler disconnects itself through the shared connection, so the question is
                // read once, on the first draw.
                first->disconnect();
                scope_.spawn(
                    [](ItemView* view) -> Task<void> {
                        // Sleeping zero leaves the draw handler before the speech starts.
                        co_await sleepFor(0);
                        view->voice_.autoSay(*view->question_.say);
                    }(this),
                    "reading the question");
                // Returning false lets normal drawing go on.
                return false;
            },
            false);
    }
}

ItemView::~ItemView() = default;

Gtk::Widget* ItemView::_question() {
    // Centred over the stem and the choices, which are centred too.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_halign(Gtk::ALIGN_CENTER);
    // A ListenButton when read-along is on, a plain speaker button that calls say otherwise, and
    // no button when the stem cannot be spoken.
    if (question_.say && voice_.canSay && voice_.canSay(*question_.say) && voice_.readAlong) {
        auto* listen = Gtk::make_managed<ListenButton>(*question_.say, "Listen to the question");
        listen->set_valign(Gtk::ALIGN_START);
        row->pack_start(*listen, Gtk::PACK_SHRINK);
    } else if (question_.say && voice_.canSay && voice_.canSay(*question_.say)) {
        auto* listen = iconButton("volume_up", "Listen to the question", "listen-question", 28);
        listen->set_valign(Gtk::ALIGN_START);
        listen->signal_clicked().connect([this] {
            // say may be empty, in which case the button does nothing.
            if (voice_.say)
                voice_.say(*question_.say);
        });
        row->pack_start(*listen, Gtk::PACK_SHRINK);
    }
    auto label = [](const std::string& text, TextRole role) {
        auto* l = Gtk::make_managed<Gtk::Label>(text);
        l->get_style_context()->add_class(std::string(textRoleClass(role)));
        l->set_line_wrap(true);
        l->set_justify(Gtk::JUSTIFY_CENTER);
        l->set_max_width_chars(60);
        return l;
    };
    // Listening items in packs for non-readers get an ask line instead of the text, with the text
    // small and dim below it.
    if (question_.showText()) {
        if (!question_.text.empty()) {
            const TextRole role =
                question_.headline() ? TextRole::headlineSmall : TextRole::titleMedium;
            if (voice_.readAlong) {
                auto* text = Gtk::make_managed<ReadAlongText>(question_.text, role);
                text->label().set_justify(Gtk::JUSTIFY_CENTER);
                text->label().set_xalign(0.5);
                setControlKey(*text, "question"); // its label's key follows the reading
                text->set_valign(Gtk::ALIGN_CENTER);
                row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
            } else {
                auto* text = label(question_.text, role);
                setControlKey(*text, "question");
                text->set_valign(Gtk::ALIGN_CENTER);
                row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
            }
        }
    } else {
        auto* both = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
        auto* ask = label("Listen to the question.", TextRole::titleMedium);
        setControlKey(*ask, "question");
        both->pack_start(*ask, Gtk::PACK_SHRINK);
        auto* grownUps = label(question_.text, TextRole::bodySmall);
        grownUps->get_style_context()->add_class("dim-label");
        setControlKey(*grownUps, "question-for-grown-ups");
        both->pack_start(*grownUps, Gtk::PACK_SHRINK);
        row->pack_start(*both, Gtk::PACK_EXPAND_WIDGET);
    }
    return row;
}

ItemPicture* ItemView::_picture(const std::optional<std::string>& name, bool turnOver) {
    // The question-mark tile has no picture and takes 120 × 120.
    const PictureSize natural = name ? pack_->sizeOf(*name) : PictureSize{120, 120};
    PictureLook look = pictureLook(style_, photos_);
    // A photographed item can hold pictures that have no photo; those take the style's plain
    // drawing look.
    if (look == PictureLook::photo && name && !pack_->hasPhoto(*name))
        look = pictureLook(style_, false); // figures of a photographed item stay drawings
    auto* p = Gtk::make_managed<ItemPicture>(name, natural, look, turnOver);
    // Every picture goes into pictures_, so _applyScale resizes it and the constructor loads it.
    pictures_.push_back(p);
    return p;
}

Gtk::Widget* ItemView::_stem() {
    // Empty until a chosen answer is revealed; after that, the right choice's picture.
    const auto highlight = stemHighlight(item_, chosenId_, reveal_);
    std::vector<Gtk::Widget*> cells;
    for (const auto& image : stem_.images) {
        // An empty cell shows the question tile, or after a reveal the right picture, which turns
        // over when it first appears.
        if (image)
            cells.push_back(_picture(image));
        else
            cells.push_back(_picture(highlight, highlight.has_value()));
    }
    auto box = [this](Gtk::Orientation o) {
        auto* b = Gtk::make_managed<Gtk::Box>(o, 8);
        b->set_halign(Gtk::ALIGN_CENTER);
        // Boxes made here have their 8 px spacing scaled by _applyScale.
        scaledBoxes_.push_back(b);
        return b;
    };
    // Every stem stands on white paper, as its drawings were made for: dark lines of folds
    // and scales vanish on the night background otherwise.
    auto* card = Gtk::make_managed<StemCard>();
    stemCard_ = card;
    setControlKey(*card, "stem-" + stem_.type);
    if (stem_.type == "image") {
        // An image stem holds one picture, the first cell.
        cells.front()->set_halign(Gtk::ALIGN_CENTER);
        card->pack_start(*cells.front(), Gtk::PACK_SHRINK);
        return card;
    }
    if (stem_.type == "steps") {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
        row->set_halign(Gtk::ALIGN_CENTER);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                // The arrows' side margins are set by _applyScale, so each gap scales with the
                // pictures.
                auto* arrow = iconLabel("arrow_forward", 24, Color::rgb(0x8A8275));
                setControlKey(*arrow, "step-arrow");
                row->pack_start(*arrow, Gtk::PACK_SHRINK);
                arrows_.push_back(arrow);
            }
            row->pack_start(*cells[i], Gtk::PACK_SHRINK);
        }
        card->pack_start(*row, Gtk::PACK_SHRINK);
        return card;
    }
    if (stem_.type == "matrix2x2") {
        auto* rows = box(Gtk::ORIENTATION_VERTICAL);
        // Cells fill the 2 × 2 grid row by row; with fewer than four cells, the second row is
        // shorter or empty.
        for (std::size_t r = 0; r < 2; ++r) {
            auto* line = box(Gtk::ORIENTATION_HORIZONTAL);
            for (std::size_t c = 0; c < 2 && r * 2 + c < cells.size(); ++c)
                line->pack_start(*cells[r * 2 + c], Gtk::PACK_SHRINK);
            rows->pack_start(*line, Gtk::PACK_SHRINK);
        }
        card->pack_start(*rows, Gtk::PACK_SHRINK);
    } else {
        // Any other type lays its cells in one line.
        auto* line = box(Gtk::ORIENTATION_HORIZONTAL);
        for (Gtk::Widget* cell : cells)
            line->pack_start(*cell, Gtk::PACK_SHRINK);
        card->pack_start(*line, Gtk::PACK_SHRINK);
    }
    return card;
}

Gtk::Widget* ItemView::_choices() {
    // marks has one entry per choice, indexed by the loop below.
    const auto marks = choiceMarks(item_, chosenId_, reveal_);
    const bool respond = choicesRespond(chosenId_, reveal_);
    const Color primary = Theme::of(*this).scheme.primary;
    for (std::size_t i = 0; i < item_.choices.size(); ++i) {
        const Choice& choice = item_.choices[i];
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        ItemPicture* picture = nullptr;
        Gtk::Label* text = nullptr;
        if (choice.image) {
            picture = _picture(choice.image);
            content->pack_start(*picture, Gtk::PACK_SHRINK);
        } else {
            text = inkLabel(choice.text.value_or(""), TextRole::titleLarge);
            text->set_line_wrap(true);
            text->set_justify(Gtk::JUSTIFY_CENTER);
            text->set_max_width_chars(18);
            text->set_size_request(120, 64);
            content->pack_start(*text, Gtk::PACK_SHRINK);
        }
        auto* letterRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
        letterRow->set_halign(Gtk::ALIGN_CENTER);
        letterRow->pack_start(*inkLabel(choice.id, TextRole::titleLarge, 800), Gtk::PACK_SHRINK);

        Color border = kNeutralBorder;
        double borderWidth = 1.5;
        std::string icon;
        // A marked card gets a 4 px border in its mark's colour and an icon beside its letter.
        switch (marks[i]) {
        case ChoiceMark::none:
            break;
        case ChoiceMark::right:
            border = brand::rightGreen, borderWidth = 4, icon = "check_circle";
            break;
        case ChoiceMark::wrong:
            border = brand::wrongRed, borderWidth = 4, icon = "cancel";
            break;
        case ChoiceMark::picked:
            border = primary, borderWidth = 4, icon = "radio_button_checked";
            break;
        }
        if (!icon.empty()) {
            auto* mark = iconLabel(icon, 20, border);
            setControlKey(*mark, "mark-" + std::string(marks[i] == ChoiceMark::right   ? "right"
                                                       : marks[i] == ChoiceMark::wrong ? "wrong"
                                                                                       : "picked"));
            letterRow->pack_start(*mark, Gtk::PACK_SHRINK);
        }
        content->pack_start(*letterRow, Gtk::PACK_SHRINK);

        PressKey::Options o;
        // Once a chosen answer is revealed, cards get no tap action.
        if (respond) {
            const std::string id = choice.id;
            o.onTap = [this, id] { _choose(id); };
        }
        o.face = kCardFace;
        // Marked cards sit lower (depth 3 instead of 6), with an edge shaded from the border
        // colour.
        o.edge = marks[i] == ChoiceMark::none ? brand::keyEdge : shade(border, -0.12);
        o.radius = 18;
        o.depth = marks[i] == ChoiceMark::none ? 6 : 3;
        o.margin = 11;
        o.controlKey = "choice-" + choice.id;
        auto* card = Gtk::make_managed<ChoiceCard>(content, o, border, borderWidth);
        card->text = text;
        card->picture = picture;
        // Cards of a line share its height; what they hold stays in their middle.
        card->set_valign(Gtk::ALIGN_FILL);
        content->set_valign(Gtk::ALIGN_CENTER);
        setAccessibleName(*card, choiceAccessibleName(choice));
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(card->gobj())))
            atk_object_set_role(a, ATK_ROLE_PUSH_BUTTON);
        cards_.push_back(card);
    }
    cardRows_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, int(kChoiceGap));
    cardRows_->set_halign(Gtk::ALIGN_CENTER);
    setControlKey(*cardRows_, "choices");
    // Clearing rows_ makes this first _placeCards pack the cards whatever rows it computes.
    rows_.clear();
    _placeCards();
    return cardRows_;
}

void ItemView::_placeCards() {
    if (!cardRows_)
        return;
    std::vector<double> widths;
    for (ChoiceCard* card : cards_) {
        int minimum = 0, natural = 0;
        card->get_preferred_width(minimum, natural);
        widths.push_back(natural);
    }
    const double available =
        get_allocated_width() > 1 ? get_allocated_width() - 2 * kPageMargin : 1e9;
    std::vector<int> rows = choiceRows(widths, available, kChoiceGap);
    // An unchanged wrap leaves the widgets alone, so repeated allocations only cost measuring the
    // cards.
    if (rows == rows_)
        return;
    rows_ = rows;
    for (ChoiceCard* card : cards_) {
        // Each card is referenced before it leaves its line, so removing it does not destroy the
        // managed widget; the reference is given back once the card is packed again.
        card->reference();
        if (Gtk::Container* parent = card->get_parent())
            parent->remove(*card);
    }
    // The old line boxes, now empty, are destroyed.
    destroyChildren(*cardRows_);
    std::size_t next = 0;
    for (int count : rows_) {
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, int(kChoiceGap));
        line->set_halign(Gtk::ALIGN_CENTER);
        for (int k = 0; k < count; ++k)
            line->pack_start(*cards_[next++], Gtk::PACK_SHRINK);
        cardRows_->pack_start(*line, Gtk::PACK_SHRINK);
        // New lines need show_all, because the column's show_all ran before they existed.
        line->show_all();
    }
    for (ChoiceCard* card : cards_)
        card->unreference();
}

void ItemView::_applyScale(double s) {
    scale_ = s;
    for (ItemPicture* p : pictures_)
        p->setScale(s);
    for (ChoiceCard* card : cards_)
        if (card->text)
            card->text->set_size_request(int(std::ceil(120 * s)), 64);
    // 8 px scaled and rounded: 5 px at 0.6.
    const int gap = int(std::lround(8 * s));
    for (Gtk::Box* b : scaledBoxes_)
        if (b)
            b->set_spacing(gap);
    for (Gtk::Widget* arrow : arrows_) {
        // The arrow sits in the middle of a gap of 32 x scale.
        const int side = std::max(0, int(std::lround((32 * s - 24) / 2)));
        arrow->set_margin_start(side);
        arrow->set_margin_end(side);
    }
    if (stemCard_) {
        // The card's padding grows with the scale, plus a fixed 2.
        stemCard_->set_border_width(unsigned(std::lround(8 * s)) + 2);
        // The shadow takes the card's last 4 pixels.
        for (Gtk::Widget* child : stemCard_->get_children())
            child->set_margin_bottom(4);
    }
}

void ItemView::on_size_allocate(Gtk::Allocation& a) {
    // The window's short side decides whether itemScale treats it as wide. The realized window's
    // size is preferred, then the toplevel's allocation, and the view's own allocation only when
    // it is its own toplevel.
    double shortSide = std::min(a.get_width(), a.get_height());
    if (auto* top = dynamic_cast<Gtk::Window*>(get_toplevel()); top && top->get_realized()) {
        int w = 0, h = 0;
        top->get_size(w, h);
        shortSide = std::min(w, h);
    } else if (Gtk::Widget* top = get_toplevel(); top && top != this) {
        shortSide = std::min(top->get_allocated_width(), top->get_allocated_height());
    }
    ScaleSpace space;
    space.width = a.get_width();
    space.height = a.get_height();
    space.windowShortSide = shortSide;
    space.choices = int(item_.choices.size());
    // Steps and single pictures stand on a card here too: room for its padding.
    const double card = stem_.type == "steps" || stem_.type == "image" ? 16 : 0;
    space.stemWidth = stem_.width(*pack_) + card;
    space.stemHeight = stem_.height(*pack_) + card;
    const double s = itemScale(space);
    // Changes under 0.001 are ignored, so rounding does not resize every picture again on each
    // allocation.
    if (std::abs(s - scale_) > 1e-3)
        _applyScale(s);
    // The base allocation runs before the wrap, so get_allocated_width in _placeCards sees the new
    // width.
    Gtk::ScrolledWindow::on_size_allocate(a);
    _placeCards();
}

bool ItemView::on_key_press_event(GdkEventKey* event) {
    // Only unmodified keys pick choices, so Ctrl, Alt and Super shortcuts pass on.
    if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) == 0 &&
        chooseByKey(event->keyval))
        return true;
    return Gtk::ScrolledWindow::on_key_press_event(event);
}

bool ItemView::chooseByKey(guint keyval) {
    // Once a chosen answer is revealed, keys pick nothing and fall through to scrolling.
    if (!choicesRespond(chosenId_, reveal_))
        return false;
    // gdk_keyval_to_unicode gives 0 for keys without a character, and 0 matches no choice.
    const auto index = choiceForKey(item_, gdk_keyval_to_unicode(keyval));
    if (!index)
        return false;
    _choose(item_.choices[*index].id);
    return true;
}

void ItemView::_choose(const std::string& id) {
    if (!choicesRespond(chosenId_, reveal_))
        return;
    // The action may replace this view: nothing of it is touched afterwards.
    auto action = onChoose_;
    // The signal is emitted before the action runs, since the action may replace this view.
    chosen_.emit(id);
    if (action)
        action(id);
}

void ItemView::forgetPictures() {
    // Clears the caches shared by every view; pictures already shown keep their own pixbufs and
    // surfaces.
    decoded().clear();
    scaled().clear();
}

bool ItemView::picturesDone() const {
    return pending_ == 0;
}

void ItemView::_pictureDone() {
    // Each _load calls this once, so the signal fires when the last picture finishes, loaded or
    // broken.
    if (--pending_ == 0)
        picturesDone_.emit();
}

namespace {

Task<Glib::RefPtr<Gdk::Pixbuf>> decodedPicture(std::shared_ptr<const ContentPack> pack,
                                               std::string name, bool photo, std::string key) {
    // A cached pixbuf skips reading and decoding entirely.
    if (auto* kept = decoded().find(key))
        co_return *kept;
    Glib::RefPtr<Gdk::Pixbuf> pixbuf;
    if (photo)
        pixbuf = co_await pack->photoFor(name);
    else
        pixbuf = co_await pack->image(name);
    // A missing picture becomes an exception that the caller catches. Failures are not cached, so
    // a later view tries again.
    if (!pixbuf)
        throw std::runtime_error("no picture");
    decoded().put(key, pixbuf);
    co_return pixbuf;
}

} // namespace

Task<void> ItemView::_load(ItemPicture* picture) {
    const std::string name = *picture->name();
    if (picture->look() == PictureLook::photo) {
        // The photo's cache key comes from the photo's own path, so it never collides with the
        // drawing's key.
        const std::string key = "photo " + pack_->describe(*pack_->photoPath(name));
        bool loaded = false;
        try {
            auto pixbuf = co_await decodedPicture(pack_, name, true, key);
            picture->setPicture(pixbuf, key, PictureLook::photo);
            loaded = true;
        } catch (const std::exception& e) {
            g_debug("Photo failed: %s: %s", pack_->describe(name).c_str(), e.what());
        }
        // A failed photo falls through to the drawing of the same name, in the style's drawing
        // look.
        if (loaded) {
            _pictureDone();
            co_return;
        }
    }
    const std::string key = pack_->describe(ContentPack::storedPictureName(name));
    const PictureLook look = pictureLook(style_, false);
    try {
        auto pixbuf = co_await decodedPicture(pack_, name, false, key);
        // setPicture switches the look, so a picture that was meant to be a photo shows as a
        // drawing.
        picture->setPicture(pixbuf, key, look);
    } catch (const std::exception& e) {
        g_debug("Picture failed: %s: %s", pack_->describe(name).c_str(), e.what());
        // Either way the picture ends ready or broken before _pictureDone counts it.
        picture->setBroken();
    }
    _pictureDone();
}

} // namespace qv
