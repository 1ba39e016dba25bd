#include "src/home/intro_screen.h"

namespace qv {

// Skeleton: the screen's real content replaces this.
IntroScreen::IntroScreen() {}

void IntroScreen::rebuild() {}

} // namespace qv
