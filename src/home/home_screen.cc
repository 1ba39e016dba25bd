#include "src/home/home_screen.h"

namespace qv {

// Skeleton: the screen's real content replaces this.
HomeScreen::HomeScreen() {}

void HomeScreen::rebuild() {}

} // namespace qv
