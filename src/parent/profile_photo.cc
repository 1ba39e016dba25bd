#include "src/parent/profile_photo.h"

#include <stdexcept>

namespace qv {

bool canTakePhoto() {
    return false;
}

Task<std::optional<std::string>> pickProfilePhoto(bool, const Gtk::Widget&) {
    throw std::runtime_error("Couldn't open that picture");
    co_return std::nullopt;
}

} // namespace qv
