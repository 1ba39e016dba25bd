/*
 * Builds a managed PracticeScreen from the request, shows all its widgets, and either pushes it
 * onto the navigator found above `from` or puts it in place of the page holding `from`.
 */
#include "src/play/practice_entry.h"

#include "src/play/practice_screen.h"
#include "src/ui/navigator.h"

namespace qv {

void openPractice(Gtk::Widget& from, PracticeRequest request) {
    auto* screen = Gtk::make_managed<PracticeScreen>(std::move(request));
    screen->show_all();
    Navigator::of(from).push(*screen);
}

void replacePractice(Gtk::Widget& from, PracticeRequest request) {
    auto* screen = Gtk::make_managed<PracticeScreen>(std::move(request));
    screen->show_all();
    Navigator::of(from).replace(*screen);
}

} // namespace qv
