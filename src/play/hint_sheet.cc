#include "src/play/hint_sheet.h"

namespace qv {

Task<void> showHint(Gtk::Widget&, std::string) {
    co_return;
}

} // namespace qv
