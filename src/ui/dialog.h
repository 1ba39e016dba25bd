#pragma once
// In-window modal dialogs: a card with corners of 28 over a scrim, with a title, a body and a
// row of buttons, announced to screen readers as a dialog named by its title. The focus starts
// on the default button (or the first control) and stays inside until the dialog closes; Escape
// or a tap outside closes it without an answer. Opening happens at the call; the Task waits.

#include "src/ui/modal_layer.h"
#include "src/ui/navigator.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace qv {

class Dialog : public ModalLayer {
public:
    // key: the control key of the card; its scrim is key + "-scrim".
    explicit Dialog(const std::string& title, const std::string& key = "dialog");

    void setTitle(const std::string& title);
    // A wrapped line of body text.
    Gtk::Label& addText(const std::string& text);
    // Space for anything else between the title and the buttons.
    Gtk::Box& body() { return *body_; }

    // A button in the row at the bottom, in the order added; the caller decides what it does.
    Gtk::Button& addButton(const std::string& label, const std::string& key, bool filled = false);
    // A button that closes the dialog without an answer.
    Gtk::Button& addCancel(const std::string& label = "Cancel",
                           const std::string& key = "dialog-cancel");
    // A button that closes the dialog with answer.
    template <class T>
    Gtk::Button& addAnswer(const std::string& label, const std::string& key, T answer,
                           bool filled = true) {
        Gtk::Button& button = addButton(label, key, filled);
        button.signal_clicked().connect([this, answer] { close(answer); });
        return button;
    }
    // The button that has the focus when the dialog opens, so Enter presses it.
    void setDefault(Gtk::Button& button) { setInitialFocus(button); }

private:
    Gtk::Label* title_ = nullptr;
    Gtk::Box* body_ = nullptr;
    Gtk::Box* buttons_ = nullptr;
};

// Opens the dialog (managed) over the page that holds `from`; ends with its answer, or none
// when it closed without one.
template <class T> Task<std::optional<T>> showDialog(const Gtk::Widget& from, Dialog& dialog) {
    return awaitAnswer<T>(Navigator::of(from).openModal(dialog, from));
}

struct DialogQuestion {
    std::string title;
    std::string text;
    std::string confirmLabel = "OK";
    std::string cancelLabel = "Cancel";
    // A question that destroys data: the cancel button is the default, so Enter cancels.
    bool destructive = false;
    std::string confirmKey = "dialog-confirm";
    std::string cancelKey = "dialog-cancel";
    std::string key = "dialog";
};

// A yes-or-no question: true only when the confirm button was pressed; closing it any other
// way counts as cancel.
Task<bool> confirm(const Gtk::Widget& from, DialogQuestion ask);

} // namespace qv
