#include "src/parent/parent_screen.h"

namespace qv {

// Skeleton: the screen's real content replaces this.
ParentScreen::ParentScreen() {}

void ParentScreen::rebuild() {}

} // namespace qv
