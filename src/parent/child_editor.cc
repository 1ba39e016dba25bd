/*
 * Builds the screen that creates or edits a child profile and keeps it in step with a ChildForm.
 * Widgets write into form_ as they change, and rebuild() redraws everything that depends on the
 * form: avatar rings, which tile is the Tab stop, the photo controls, the test date and the
 * nickname error. The avatars are a flow of AvatarTile buttons, with a photo tile first when there
 * is a photo; they share one Tab stop and pass focus among themselves with the arrow keys. Photo
 * picking, date picking, saving and deleting run as tasks in scope_, and a successful save or
 * delete closes the screen through the navigator.
 */
#include "src/parent/child_editor.h"

#include "src/home/avatar.h"
#include "src/parent/error_line.h"
#include "src/parent/profile_photo.h"
#include "src/ui/app_page.h"
#include "src/ui/control_key.h"
#include "src/ui/dialog.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/snack_bar.h"
#include "src/ui/theme.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/calendar.h>

#include <clocale>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kAvatarSize = 52;
// Stroke width of the chosen ring, drawn just outside the picture.
constexpr double kRing = 3;
// Room around the picture for the chosen ring and, outside it, the focus ring.
constexpr int kTileSide = int(kAvatarSize) + 12;
// Handed to the page together with the form.
constexpr int kFormWidth = 640;

// Snack bar texts for _pickPhoto, chosen by whether the camera or a file was used.
const char* const kCameraFailed =
    "Couldn't use the camera. Check that QuorVik may use it in Settings.";
const char* const kPictureFailed = "Couldn't open that picture. Please choose another.";
const char* const kDeleteText =
    "This removes the profile and all of its practice history from this device.";

// A left-aligned, wrapping label with one type style and, when muted, the muted colour.
Gtk::Label* textLine(const std::string& text, const char* style, bool muted = false) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->get_style_context()->add_class(style);
    if (muted)
        label->get_style_context()->add_class("on-surface-variant");
    return label;
}

// A button with an icon before its label.
Gtk::Button* iconTextButton(const std::string& icon, const std::string& text,
                            const std::string& key) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_halign(Gtk::ALIGN_CENTER);
    row->pack_start(*iconLabel(icon, 18), Gtk::PACK_SHRINK);
    row->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
    button->add(*row);
    setAccessibleName(*button, text);
    setControlKey(*button, key);
    return button;
}

// Drops the button look of the theme, which outranks plain style classes.
void plainButton(Gtk::Button& button) {
    // Attached to this button alone, at user priority.
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data("button { background-image: none; background-color: transparent;"
                             " border: none; box-shadow: none; padding: 0; margin: 0;"
                             " min-width: 0; min-height: 0; outline-width: 0; }");
    button.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_USER);
}

// The calendar in the dialog's colours (the stock one stays white at night), following the
// theme when it changes.
// The calendar speaks the application's language (US English, weeks from Sunday) like every
// other text here, whatever the desktop's: GTK takes its day and month names and the first day
// of the week from the time locale when a calendar is made.
Gtk::Calendar* englishCalendar() {
    // The name is copied to a string because the next setlocale call may overwrite the buffer it
    // returned.
    const char* current = setlocale(LC_TIME, nullptr);
    const std::string saved = current ? current : "C";
    // setlocale is process-wide: the locale is changed only while the calendar is built and then
    // restored, so nothing else should read it on another thread meanwhile.
    setlocale(LC_TIME, "C");
    auto* calendar = Gtk::make_managed<Gtk::Calendar>();
    setlocale(LC_TIME, saved.c_str());
    return calendar;
}

void themeCalendar(Gtk::Calendar& calendar) {
    auto provider = Gtk::CssProvider::create();
    calendar.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_USER);
    // The lambda owns the provider and the last CSS it loaded, and holds the calendar by
    // reference. It is connected to the calendar's own signal, so it is never called after the
    // calendar is gone.
    auto apply = [&calendar, provider, last = std::string()]() mutable {
        const ColorScheme& s = Theme::of(calendar).scheme;
        const std::string css =
            "calendar, calendar.view { background-color: " + s.surfaceContainerHigh.css() +
            "; color: " + s.onSurface.css() + "; border: none; padding: 4px; }\n" +
            "calendar:selected { background-color: " + s.primary.css() +
            "; color: " + s.onPrimary.css() + "; border-radius: 8px; }\n" +
            "calendar.header { background: none; border: none; color: " + s.onSurface.css() +
            "; }\n" + "calendar.highlight { color: " + s.onSurfaceVariant.css() + "; }\n" +
            "calendar.button { color: " + s.onSurfaceVariant.css() + "; }\n" +
            "calendar.button:hover { color: " + s.primary.css() + "; }\n" +
            "calendar:indeterminate { color: " + s.onSurface.withAlpha(0.38).css() + "; }\n";
        // The provider is reloaded only when the colours change, which stops a reload from setting
        // off another round of style updates.
        if (css == last)
            return;
        last = css;
        provider->load_from_data(css);
    };
    apply();
    // Applied now and again on each style update, so a theme switch recolours an open calendar.
    calendar.signal_style_updated().connect(apply);
}

} // namespace

// One circle of the avatar row: the picture, the chosen ring in the primary colour and, while
// it has the keyboard focus, a ring outside that.
class AvatarTile : public Gtk::Button {
public:
    AvatarTile(const std::string& key, std::optional<std::string> photo, const std::string& name)
        : key_(key) {
        // Without the theme's padding and background the tile is just the picture, with room
        // around it for the rings.
        plainButton(*this);
        set_relief(Gtk::RELIEF_NONE);
        // 64 pixels square: the 52-pixel picture plus 6 on each side.
        set_size_request(kTileSide, kTileSide);
        set_halign(Gtk::ALIGN_START);
        set_valign(Gtk::ALIGN_START);
        auto* picture = Gtk::make_managed<Avatar>(key, kAvatarSize, std::move(photo));
        add(*picture);
        setAccessibleName(*this, name);
    }

    const std::string& key() const { return key_; }
    void setChosen(bool chosen) {
        if (chosen == chosen_)
            return;
        chosen_ = chosen;
        // Screen readers learn of the choice through the description, which is cleared when the
        // tile is no longer chosen.
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
            atk_object_set_description(a, chosen ? "Chosen" : "");
        queue_draw();
    }
    bool chosen() const { return chosen_; }

    sigc::signal<bool(AvatarTile&, guint)>& signalArrow() { return arrow_; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        // The button draws the picture first; the rings go over it.
        Gtk::Button::on_draw(cr);
        const Theme& theme = Theme::of(*this);
        const double cx = get_allocated_width() / 2.0, cy = get_allocated_height() / 2.0;
        cr->begin_new_path();
        if (chosen_) {
            cr->set_source_rgba(theme.scheme.primary.r, theme.scheme.primary.g,
                                theme.scheme.primary.b, theme.scheme.primary.a);
            cr->set_line_width(kRing);
            // Radius 26 + 1.5 = 27.5, so the 3-pixel stroke runs from 26 to 29, just outside the
            // picture.
            cr->arc(cx, cy, kAvatarSize / 2 + kRing / 2, 0, 2 * M_PI);
            cr->stroke();
        }
        if (has_visible_focus()) {
            const Color c = theme.scheme.onSurface;
            cr->set_source_rgba(c.r, c.g, c.b, c.a);
            cr->set_line_width(2);
            // Radius 26 + 3 + 2 = 31, so the 2-pixel stroke runs from 30 to 32, the edge of the
            // 64-pixel tile.
            cr->arc(cx, cy, kAvatarSize / 2 + kRing + 2, 0, 2 * M_PI);
            cr->stroke();
        }
        return true;
    }
    bool on_key_press_event(GdkEventKey* event) override {
        switch (event->keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_Right:
        case GDK_KEY_Up:
        case GDK_KEY_Down:
        case GDK_KEY_KP_Left:
        case GDK_KEY_KP_Right:
        case GDK_KEY_KP_Up:
        case GDK_KEY_KP_Down:
        case GDK_KEY_Home:
        case GDK_KEY_End:
            // Navigation keys go to the row's handler instead of GTK's own focus movement; the
            // handler's result decides whether the key is used up.
            return arrow_.emit(*this, event->keyval);
        default:
            return Gtk::Button::on_key_press_event(event);
        }
    }

private:
    std::string key_;
    bool chosen_ = false;
    sigc::signal<bool(AvatarTile&, guint)> arrow_;
};

// An empty profile means a new child: the form starts empty and there is no delete button.
ChildEditor::ChildEditor(std::optional<ChildProfile> profile)
    : Screen(Changes::none), profile_(std::move(profile)), form_(ChildForm::from(profile_)) {
    page_ = Gtk::make_managed<AppPage>(editorTitle(profile_));
    setControlKey(*this, "child-editor");

    auto* form = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 24);
    form->property_margin() = 24;
    form->pack_start(_nicknameField(), Gtk::PACK_SHRINK);

    auto* looks = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    auto* heading = textLine("Avatar", "title-medium");
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(heading->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    looks->pack_start(*heading, Gtk::PACK_SHRINK);
    looks->pack_start(_avatarRow(), Gtk::PACK_SHRINK);
    looks->pack_start(_photoButtons(), Gtk::PACK_SHRINK);
    looks->pack_start(*textLine("Photos stay on this device: they're never uploaded or shared.",
                                "body-small", true),
                      Gtk::PACK_SHRINK);
    form->pack_start(*looks, Gtk::PACK_SHRINK);

    form->pack_start(_choices(), Gtk::PACK_SHRINK);
    form->pack_start(_testDateRow(), Gtk::PACK_SHRINK);

    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    save_ = Gtk::make_managed<Gtk::Button>("Save");
    save_->get_style_context()->add_class("filled");
    setControlKey(*save_, "save-child");
    // Clicks while a save runs are ignored, besides the button itself going insensitive in _save.
    save_->signal_clicked().connect([this] {
        if (!saving_)
            scope_.spawn(_save(), "save a child");
    });
    actions->pack_start(*save_, Gtk::PACK_SHRINK);
    if (profile_) {
        auto* remove = Gtk::make_managed<Gtk::Button>("Delete this profile");
        remove->get_style_context()->add_class("text");
        remove->set_halign(Gtk::ALIGN_CENTER);
        followErrorColour(*remove);
        setControlKey(*remove, "delete-child");
        remove->signal_clicked().connect([this] { scope_.spawn(_delete(), "delete a child"); });
        actions->pack_start(*remove, Gtk::PACK_SHRINK);
    }
    form->pack_start(*actions, Gtk::PACK_SHRINK);

    page_->setContent(*form, true, kFormWidth);
    pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
    // show_all comes before rebuild(), so rebuild's visibility choices win; widgets marked
    // no_show_all keep them when show_all runs again later.
    show_all();
    rebuild();
}

ChildEditor::~ChildEditor() = default;

Gtk::Widget& ChildEditor::_nicknameField() {
    auto* field = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* label = textLine("Nickname", "label-large");
    nickname_ = Gtk::make_managed<Gtk::Entry>();
    // The entry itself refuses text beyond kNicknameLimit.
    nickname_->set_max_length(kNicknameLimit);
    nickname_->set_input_hints(Gtk::INPUT_HINT_UPPERCASE_WORDS);
    nickname_->set_text(form_._name);
    // Enter in the nickname does not press the screen's default button.
    nickname_->set_activates_default(false);
    label->set_mnemonic_widget(*nickname_);
    setControlKey(*nickname_, "nickname");
    const std::string hint = "A first name or nickname. Please don't use a full name.";
    setAccessibleName(*nickname_, "Nickname", hint);

    auto* under = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    under->pack_start(*textLine(hint, "body-small", true), Gtk::PACK_EXPAND_WIDGET);
    counter_ = textLine("", "body-small", true);
    counter_->set_line_wrap(false);
    counter_->set_valign(Gtk::ALIGN_START);
    setControlKey(*counter_, "nickname-counter");
    under->pack_end(*counter_, Gtk::PACK_SHRINK);
    error_ = errorLine("nickname-error");

    // The form and the counter follow every keystroke; the error text changes only in rebuild().
    nickname_->signal_changed().connect([this] {
        form_._name = nickname_->get_text();
        counter_->set_text(nicknameCounter(form_._name));
    });
    // Sets the counter for the starting text, since set_text above ran before this handler was
    // connected.
    counter_->set_text(nicknameCounter(form_._name));

    field->pack_start(*label, Gtk::PACK_SHRINK);
    field->pack_start(*nickname_, Gtk::PACK_SHRINK);
    field->pack_start(*under, Gtk::PACK_SHRINK);
    field->pack_start(*error_, Gtk::PACK_SHRINK);
    return *field;
}

Gtk::Widget& ChildEditor::_avatarRow() {
    auto* row = Gtk::make_managed<Gtk::FlowBox>();
    row->set_selection_mode(Gtk::SELECTION_NONE);
    row->set_homogeneous(true);
    // Column spacing drops by the tile's extra width so that the gap between pictures stays 12: 12
    // − (64 − 52) = 0 between tiles.
    row->set_column_spacing(12 - (kTileSide - int(kAvatarSize)));
    row->set_row_spacing(4);
    // At most 9 circles a line; narrower widths wrap down to one.
    row->set_max_children_per_line(9);
    row->set_min_children_per_line(1);
    row->set_halign(Gtk::ALIGN_START);
    row->set_valign(Gtk::ALIGN_START);

    auto add = [&](AvatarTile* tile) {
        row->add(*tile);
        // The FlowBox wraps each tile in a FlowBoxChild; the wrapper is made unfocusable so that
        // focus goes straight to the tile.
        auto* holder = dynamic_cast<Gtk::FlowBoxChild*>(tile->get_parent());
        holder->set_can_focus(false);
        // Every navigation key is used up here, even when the move goes nowhere.
        tile->signalArrow().connect([this](AvatarTile& from, guint key) {
            _moveAmongAvatars(from, key);
            return true;
        });
    };
    if (form_._photo) {
        // A photo tile is built up front only when the form starts with a photo; _pickPhoto builds
        // it later otherwise.
        photoTile_ = Gtk::make_managed<AvatarTile>(form_._avatar, form_._photo, "Photo");
        setControlKey(*photoTile_, "avatar-photo");
        add(photoTile_);
        // Shown or hidden by rebuild() alone: it comes and goes with the photo.
        photoTile_->show_all();
        // no_show_all on the wrapper keeps show_all from revealing the photo tile after rebuild()
        // has hidden it.
        photoTile_->get_parent()->set_no_show_all(true);
    }
    for (const char* key : avatarKeys) {
        auto* tile = Gtk::make_managed<AvatarTile>(key, std::nullopt, avatarName(key));
        setControlKey(*tile, std::string("avatar-") + key);
        // The key is copied into the lambda as a string.
        tile->signal_clicked().connect([this, k = std::string(key)] { _chooseAvatar(k); });
        avatarTiles_.push_back(tile);
        add(tile);
    }
    return *row;
}

Gtk::Widget& ChildEditor::_photoButtons() {
    auto* row = Gtk::make_managed<Gtk::FlowBox>();
    row->set_selection_mode(Gtk::SELECTION_NONE);
    row->set_column_spacing(8);
    row->set_row_spacing(8);
    row->set_max_children_per_line(3);
    row->set_halign(Gtk::ALIGN_START);
    auto add = [&](Gtk::Button* button) {
        row->add(*button);
        button->get_parent()->set_can_focus(false);
    };
    Gtk::Button* choose = iconTextButton("photo_library", "Choose a photo", "choose-photo");
    choose->signal_clicked().connect([this] { scope_.spawn(_pickPhoto(false), "choose a photo"); });
    add(choose);
    // The camera button exists only when canTakePhoto allows it.
    if (canTakePhoto()) {
        Gtk::Button* take = iconTextButton("photo_camera", "Take a photo", "take-photo");
        take->signal_clicked().connect([this] { scope_.spawn(_pickPhoto(true), "take a photo"); });
        add(take);
    }
    Gtk::Button* remove = iconTextButton("close", "Remove photo", "remove-photo");
    remove->signal_clicked().connect([this] {
        // Removing clears only the form's photo; the photo tile stays, and rebuild() hides it.
        form_._photo.reset();
        rebuild();
    });
    add(remove);
    // The wrapper is kept because it is the wrapper's visibility that rebuild() switches.
    removePhoto_ = remove->get_parent();
    removePhoto_->set_no_show_all(true);
    // The button is shown now, so it appears as soon as its wrapper does.
    remove->show_all();
    return *row;
}

Gtk::Widget& ChildEditor::_choices() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    row->set_homogeneous(true);
    // combo is a reference to a member pointer, so each call fills grade_ or test_.
    auto field = [&](const char* title, const char* key, Gtk::ComboBoxText*& combo) {
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        auto* label = textLine(title, "label-large");
        combo = Gtk::make_managed<Gtk::ComboBoxText>();
        label->set_mnemonic_widget(*combo);
        setControlKey(*combo, key);
        setAccessibleName(*combo, title);
        column->pack_start(*label, Gtk::PACK_SHRINK);
        column->pack_start(*combo, Gtk::PACK_SHRINK);
        row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
    };
    field("Grade", "grade", grade_);
    for (const char* g : grades)
        grade_->append(g, gradeChoice(g));
    // An id not among the choices leaves nothing selected.
    grade_->set_active_id(form_._grade);
    grade_->signal_changed().connect([this] {
        // An empty id, when nothing is active, never overwrites the form's value.
        if (!grade_->get_active_id().empty())
            form_._grade = grade_->get_active_id();
    });
    field("Test", "test", test_);
    for (const auto& [key, name] : testNames)
        test_->append(key, name);
    test_->set_active_id(form_._test);
    test_->signal_changed().connect([this] {
        if (!test_->get_active_id().empty())
            form_._test = test_->get_active_id();
    });
    return *row;
}

Gtk::Widget& ChildEditor::_testDateRow() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    lines->set_valign(Gtk::ALIGN_CENTER);
    lines->pack_start(*textLine("Test date (optional)", "body-large"), Gtk::PACK_SHRINK);
    testDate_ = textLine("", "body-medium", true);
    setControlKey(*testDate_, "test-date");
    lines->pack_start(*testDate_, Gtk::PACK_SHRINK);
    row->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);

    clearDate_ = iconButton("close", "Clear the test date", "clear-test-date");
    clearDate_->set_valign(Gtk::ALIGN_CENTER);
    // Shown only by rebuild(), when there is a date; its icon is shown now so the button appears
    // whole.
    clearDate_->set_no_show_all(true);
    clearDate_->get_child()->show();
    clearDate_->signal_clicked().connect([this] {
        // Clearing removes the date only from the form; rebuild() updates the text and hides this
        // button.
        form_._testDate.reset();
        rebuild();
    });
    Gtk::Button* pick = iconButton("calendar_month", "Choose the test date", "pick-test-date");
    pick->set_valign(Gtk::ALIGN_CENTER);
    pick->signal_clicked().connect([this] { scope_.spawn(_pickTestDate(), "pick a test date"); });
    row->pack_start(*clearDate_, Gtk::PACK_SHRINK);
    row->pack_start(*pick, Gtk::PACK_SHRINK);
    return *row;
}

void ChildEditor::rebuild() {
    // When this is empty, no avatar tile gets a ring.
    const std::optional<std::string> ringed = form_.ringedAvatar();
    for (AvatarTile* tile : avatarTiles_)
        tile->setChosen(ringed && *ringed == tile->key());
    if (photoTile_) {
        photoTile_->setChosen(bool(form_._photo));
        // The photo tile is ringed and visible exactly while the form has a photo.
        photoTile_->get_parent()->set_visible(bool(form_._photo));
    }
    removePhoto_->set_visible(bool(form_._photo));

    // One stop of the Tab order for the whole row: the ringed circle (or the photo), or the
    // one the arrows moved to.
    AvatarTile* stop = nullptr;
    // The stop is chosen in order: an avatar tile that already has focus, then the photo tile when
    // there is a photo, then the chosen avatar tile. With a photo and focus elsewhere, the photo
    // tile wins even if an avatar is chosen; with none of these, no tile in the row can take
    // focus.
    for (AvatarTile* tile : avatarTiles_)
        if (tile->has_focus())
            stop = tile;
    if (!stop)
        stop = form_._photo && photoTile_ ? photoTile_ : nullptr;
    for (AvatarTile* tile : avatarTiles_)
        if (!stop && tile->chosen())
            stop = tile;
    if (photoTile_)
        photoTile_->set_can_focus(stop == photoTile_);
    for (AvatarTile* tile : avatarTiles_)
        tile->set_can_focus(tile == stop);

    testDate_->set_text(testDateText(form_._testDate));
    clearDate_->set_visible(bool(form_._testDate));
    setErrorText(*error_, form_._error.value_or(""));
    // The entry's accessible description carries the current error, or the hint when there is
    // none.
    setAccessibleName(*nickname_, "Nickname",
                      form_._error ? *form_._error
                                   : "A first name or nickname. Please don't use a full name.");
}

void ChildEditor::_chooseAvatar(const std::string& key) {
    form_.chooseAvatar(key);
    rebuild();
}

void ChildEditor::_moveAmongAvatars(AvatarTile& from, guint key) {
    std::vector<AvatarTile*> tiles;
    // The photo tile takes part only while there is a photo, first as in the row.
    if (photoTile_ && form_._photo)
        tiles.push_back(photoTile_);
    tiles.insert(tiles.end(), avatarTiles_.begin(), avatarTiles_.end());
    const auto at = std::find(tiles.begin(), tiles.end(), &from);
    // A tile not in the list, such as a hidden photo tile, moves nowhere.
    if (at == tiles.end())
        return;
    const int i = int(at - tiles.begin()), n = int(tiles.size());
    int to = i;
    // Positions come from the FlowBoxChild wrappers, because they are what the flow box places.
    const Gtk::Allocation here = from.get_parent()->get_allocation();
    auto lineOf = [](AvatarTile* t) { return t->get_parent()->get_allocation().get_y(); };
    switch (key) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        to = i - 1;
        break;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        to = i + 1;
        break;
    case GDK_KEY_Home:
        to = 0;
        break;
    case GDK_KEY_End:
        to = n - 1;
        break;
    default: {
        // Up and down: the nearest circle on the line above or below.
        const bool down = key == GDK_KEY_Down || key == GDK_KEY_KP_Down;
        int best = -1, bestLine = 0, bestDx = 0;
        for (int j = 0; j < n; ++j) {
            const int line = lineOf(tiles[j]);
            // Tiles on the same line, or on the wrong side of it, are skipped.
            if (down ? line <= here.get_y() : line >= here.get_y())
                continue;
            const int dx =
                std::abs(tiles[j]->get_parent()->get_allocation().get_x() - here.get_x());
            const bool nearerLine = best < 0 || (down ? line < bestLine : line > bestLine);
            if (nearerLine || (line == bestLine && dx < bestDx)) {
                best = j;
                bestLine = line;
                bestDx = dx;
            }
        }
        // No line in that direction: the focus stays.
        to = best < 0 ? i : best;
    }
    }
    // Moves past either end are ignored rather than wrapping round.
    if (to < 0 || to >= n || to == i)
        return;
    // The Tab stop moves with the focus: the target becomes focusable before grab_focus, and the
    // old tile then stops being focusable.
    tiles[to]->set_can_focus(true);
    tiles[to]->grab_focus();
    from.set_can_focus(false);
}

Task<void> ChildEditor::_pickPhoto(bool camera) {
    std::optional<std::string> photo;
    bool failed = false;
    // Any exception from picking is logged and ends in a snack bar whose text depends on whether
    // the camera was used.
    try {
        photo = co_await pickProfilePhoto(camera, *this);
    } catch (const std::exception& e) {
        g_message("A profile photo could not be used: %s", e.what());
        failed = true;
    }
    if (failed) {
        showSnackBar(*this, camera ? kCameraFailed : kPictureFailed);
        co_return;
    }
    // No photo means the picker was closed without one; nothing changes.
    if (!photo)
        co_return;
    form_._photo = std::move(photo);
    if (!photoTile_) {
        // The row had no photo when it was built: the photo's circle goes first.
        photoTile_ = Gtk::make_managed<AvatarTile>(form_._avatar, form_._photo, "Photo");
        setControlKey(*photoTile_, "avatar-photo");
        // The row is found as the parent of the first avatar tile's FlowBoxChild, so this relies
        // on avatarTiles_ having at least one tile.
        auto* row = dynamic_cast<Gtk::FlowBox*>(avatarTiles_.front()->get_parent()->get_parent());
        // Inserted at 0, so the photo comes first, as _moveAmongAvatars expects.
        row->insert(*photoTile_, 0);
        // The same wrapper setup as in _avatarRow, so rebuild() alone shows or hides it.
        photoTile_->get_parent()->set_can_focus(false);
        photoTile_->get_parent()->set_no_show_all(true);
        photoTile_->signalArrow().connect([this](AvatarTile& from, guint key) {
            _moveAmongAvatars(from, key);
            return true;
        });
        photoTile_->show_all();
    } else {
        // A new photo in place of the one shown.
        destroyChildren(*photoTile_);
        // Only the picture inside the tile is replaced, so the tile keeps its place, arrow
        // handling and control key.
        photoTile_->add(*Gtk::make_managed<Avatar>(form_._avatar, kAvatarSize, form_._photo));
        photoTile_->show_all();
    }
    rebuild();
}

Task<void> ChildEditor::_pickTestDate() {
    const LocalDate today = localDate(std::chrono::system_clock::now());
    const DateRange range = testDateRange(today);
    const LocalDate start = pickerStart(form_._testDate, today);

    auto* dialog = Gtk::make_managed<Dialog>("Test date", "test-date-dialog");
    auto* calendar = englishCalendar();
    setControlKey(*calendar, "test-date-calendar");
    setAccessibleName(*calendar, "Test date");
    themeCalendar(*calendar);
    // GtkCalendar counts months from 0 and LocalDate from 1: March (3) is passed as 2.
    calendar->select_month(unsigned(start.month - 1), unsigned(start.year));
    calendar->select_day(unsigned(start.day));
    dialog->body().pack_start(*calendar, Gtk::PACK_SHRINK);
    Gtk::Label* outside = errorLine("test-date-outside");
    dialog->body().pack_start(*outside, Gtk::PACK_SHRINK);
    calendar->show();
    dialog->addCancel("Cancel", "test-date-cancel");
    Gtk::Button* ok = &dialog->addButton("OK", "test-date-ok", true);

    auto picked = [calendar] {
        unsigned y = 0, m = 0, d = 0;
        calendar->get_date(y, m, d);
        // Back from the calendar's 0-based month to LocalDate's 1-based one.
        return LocalDate{int(y), int(m) + 1, int(d)};
    };
    // Days outside the range cannot be taken: the OK button waits for one inside it.
    auto check = [ok, outside, range, picked] {
        // Picks the OK button's state and the hint from the selected day; inside the range the
        // hint text is empty.
        const bool inside = range.contains(picked());
        ok->set_sensitive(inside);
        setErrorText(*outside, inside ? std::string()
                                      : "Choose a day from today to " + testDateText(range.last) +
                                            ", " + std::to_string(range.last.year) + ".");
    };
    calendar->signal_day_selected().connect(check);
    // Also run when the month changes, since moving to another month changes the selected date
    // without a day-selected signal.
    calendar->signal_month_changed().connect(check);
    // OK and a double-click both check the range again before closing with the date.
    ok->signal_clicked().connect([dialog, picked, range] {
        if (range.contains(picked()))
            dialog->close(picked());
    });
    calendar->signal_day_selected_double_click().connect([dialog, picked, range] {
        if (range.contains(picked()))
            dialog->close(picked());
    });
    // Run once now, so OK starts in the right state for the opening day.
    check();
    dialog->setInitialFocus(*calendar);

    // Cancelling gives no date and leaves the form as it was.
    const std::optional<LocalDate> chosen = co_await showDialog<LocalDate>(*this, *dialog);
    if (!chosen)
        co_return;
    form_._testDate = *chosen;
    rebuild();
}

Task<void> ChildEditor::_save() {
    // Stored instants keep milliseconds: the profile handed back is the one stored.
    const Instant now =
        std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // build reads the entry's current text and gives nothing when the form is not valid; rebuild()
    // runs in either case, so the error text it leaves in the form is shown.
    std::optional<ChildProfile> profile = form_.build(nickname_->get_text(), profile_, now);
    rebuild();
    if (!profile)
        co_return;
    // saving_ and the insensitive button block a second save while this one runs; both are reset
    // whether the save worked or not.
    saving_ = true;
    save_->set_sensitive(false);
    std::string failure;
    try {
        co_await state().saveChild(*profile);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    saving_ = false;
    save_->set_sensitive(true);
    if (!failure.empty()) {
        showSnackBar(*this, failure);
        co_return;
    }
    // Closes the screen with the saved profile as its result; without a navigator the screen stays
    // open.
    if (Navigator* navigator = Navigator::find(*this))
        navigator->close(*this, *profile);
}

Task<void> ChildEditor::_delete() {
    // Only an existing profile can be deleted; the delete button is built only for one.
    if (!profile_)
        co_return;
    DialogQuestion ask;
    ask.title = "Delete " + profile_->nickname + "?";
    ask.text = kDeleteText;
    ask.confirmLabel = "Delete";
    ask.cancelLabel = "Cancel";
    ask.destructive = true;
    ask.key = "delete-child-dialog";
    // Nothing happens unless the person confirms in the dialog.
    if (!co_await confirm(*this, ask))
        co_return;
    std::string failure;
    try {
        co_await state().deleteChild(profile_->id);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        showSnackBar(*this, failure);
        co_return;
    }
    // On success the screen closes with no result.
    if (Navigator* navigator = Navigator::find(*this))
        navigator->close(*this);
}

} // namespace qv
