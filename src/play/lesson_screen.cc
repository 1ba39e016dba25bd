#include "src/play/lesson_screen.h"

namespace qv {

Task<bool> openLesson(Gtk::Widget&, PackSection) {
    co_return false;
}

} // namespace qv
