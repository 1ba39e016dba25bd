#include "src/home/profiles_screen.h"

namespace qv {

// Skeleton: the screen's real content replaces this.
ProfilesScreen::ProfilesScreen() {}

void ProfilesScreen::rebuild() {}

} // namespace qv
