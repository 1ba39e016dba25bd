#include "src/home/update_banner.h"

namespace qv {

// Skeleton: the screen's real content replaces this.
UpdateBanner::UpdateBanner() {}

void UpdateBanner::rebuild() {}

} // namespace qv
