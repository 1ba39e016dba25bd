/*
 * Shows a bookmark button for one question and toggles that question in the chosen child's saved
 * list. The constructor subscribes the screen to household changes. rebuild recreates the button
 * from the current saved state each time it runs. _press starts the toggle in the background and
 * shows a message right away.
 */
#include "src/play/save_button.h"

#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/palette.h"
#include "src/ui/snack_bar.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>

namespace qv {

SaveButton::SaveButton(std::string itemId) : Screen(Changes::household), id_(std::move(itemId)) {
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
}

std::string SaveButton::tooltipFor(bool saved) {
    return saved ? "Saved for later (tap to remove)" : "Save for later";
}

std::string SaveButton::messageAfter(bool wasSaved) {
    return wasSaved ? "Removed from Saved" : "Saved! Find it in \"Saved\" on your home screen.";
}

void SaveButton::rebuild() {
    // Old children are destroyed first, so repeated rebuilds never stack up buttons.
    destroyChildren(*this);
    const bool saved = state().isSaved(id_);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->get_style_context()->add_class("flat");
    button->get_style_context()->add_class("icon-button");
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_size_request(48, 48);
    if (saved)
        button->add(*iconLabel("bookmark", 30, brand::amber));
    else
        button->add(*iconLabel("bookmark_border", 30));
    // The same text serves as the tooltip and the accessible name.
    const std::string tip = tooltipFor(saved);
    button->set_tooltip_text(tip);
    setAccessibleName(*button, tip);
    setControlKey(*button, "save-question");
    button->signal_clicked().connect([this] { _press(); });
    pack_start(*button, Gtk::PACK_SHRINK);
    show_all();
}

void SaveButton::_press() {
    AppState& s = state();
    // Saved questions belong to a child: with nobody chosen there is nothing to save into, and
    // no message may claim otherwise.
    if (!s.child())
        return;
    // Read before the toggle starts, so the message describes the change. For example, a question
    // that was saved gets "Removed from Saved".
    const bool wasSaved = s.isSaved(id_);
    // Not awaited: the message shows at once, and the icon changes only when a rebuild sees the
    // new saved state.
    s.startInBackground(s.toggleSaved(id_), "save the question");
    // With no navigator above the button, the toggle still happens but no message shows.
    if (Navigator* navigator = Navigator::find(*this)) {
        // Any message already showing is dismissed, so quick repeated taps don't queue up
        // messages.
        navigator->snackBars().dismiss();
        SnackBarMessage message;
        message.text = messageAfter(wasSaved);
        message.ms = kMessageMs;
        navigator->snackBars().show(std::move(message));
    }
}

} // namespace qv
