#include "src/home/no_pack_screen.h"

namespace qv {

// Skeleton: the screen's real content replaces this.
NoPackScreen::NoPackScreen(std::string nickname) : nickname_(std::move(nickname)) {}

void NoPackScreen::rebuild() {}

} // namespace qv
