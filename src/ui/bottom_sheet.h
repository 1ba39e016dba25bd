#pragma once
// Bottom sheets: a panel that slides up from the bottom of the window over a scrim, with an
// optional centred title; its content scrolls when taller than the window allows. A tap on the
// scrim or Escape closes it without an answer. Opening happens at the call; the Task waits.

#include "src/ui/modal_layer.h"
#include "src/ui/navigator.h"

#include <gtkmm/box.h>

#include <optional>
#include <string>

namespace Gtk {
class Label;
}

namespace qv {

class BottomSheet : public ModalLayer {
public:
    // key: the control key of the sheet; its scrim is key + "-scrim".
    explicit BottomSheet(const std::string& title = {}, const std::string& key = "sheet");

    Gtk::Box& content() { return *content_; }

private:
    Gtk::Label* title_ = nullptr;
    Gtk::Box* content_ = nullptr;
};

// Opens the sheet (managed) over the page that holds `from`; ends with its answer, or none
// when it closed without one.
template <class T> Task<std::optional<T>> showSheet(const Gtk::Widget& from, BottomSheet& sheet) {
    return awaitAnswer<T>(Navigator::of(from).openModal(sheet, from));
}

} // namespace qv
