/*
 * Shows a section lesson's hint in a bottom sheet. The hint is spoken in the background as the
 * sheet opens, and a listen button beside the text repeats it. The returned task waits for the
 * sheet to close and then stops the voice. Without a lesson for the key, or without an AppScope
 * above the widget, nothing opens and an already finished task is returned.
 */
#include "src/play/hint_sheet.h"

#include "content_model/lessons.h"
#include "src/app_scope.h"
#include "src/audio/read_aloud.h"
#include "src/play/listen_button.h"
#include "src/ui/bottom_sheet.h"
#include "src/ui/control_key.h"
#include "src/ui/theme.h"

#include <gtkmm/label.h>

namespace qv {

namespace {

// An already finished task, for the cases where no sheet opens.
Task<void> nothing() {
    co_return;
}

// Waits for the sheet to close, then silences the hint (or whatever the child asked to hear).
Task<void> closeHint(Task<std::optional<bool>> closed, std::shared_ptr<ReadAloud> voice) {
    co_await std::move(closed);
    // The stop comes only after the close has been awaited, so speech still running when the sheet
    // closes is cut off.
    co_await voice->stop();
}

} // namespace

Task<void> showHint(Gtk::Widget& from, std::string key) {
    std::optional<Lesson> lesson = lessonFor(key);
    AppScope* scope = AppScope::find(from);
    if (!lesson || !scope)
        return nothing();
    AppState& state = scope->state();
    state.startInBackground(state.autoSay(lesson->hint), "read the hint");

    auto* sheet = Gtk::make_managed<BottomSheet>("", "hint-sheet");
    // The sheet's panel is named Hint for screen readers.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(sheet->panel().gobj())))
        atk_object_set_name(a, "Hint");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* listen = Gtk::make_managed<ListenButton>(lesson->hint, "Listen to the hint");
    listen->set_valign(Gtk::ALIGN_START);
    row->pack_start(*listen, Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Label>(lesson->hint);
    text->get_style_context()->add_class(std::string(textRoleClass(TextRole::titleLarge)));
    text->set_line_wrap(true);
    text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text->set_xalign(0);
    text->set_max_width_chars(48);
    text->set_valign(Gtk::ALIGN_CENTER);
    text->set_selectable(false);
    setControlKey(*text, "hint-text");
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    row->set_halign(Gtk::ALIGN_CENTER);
    row->set_margin_bottom(8);
    sheet->content().pack_start(*row, Gtk::PACK_SHRINK);
    sheet->show_all();
    // The voice is taken from the app state now and handed to the closing task, which stops it
    // after the close.
    return closeHint(showSheet<bool>(from, *sheet), state.voice());
}

} // namespace qv
