// Tour scenes of this area of the application.

#include "tools/tour/tour.h"

namespace qv::tour {

std::vector<Scene> playScenes() {
    return {};
}

} // namespace qv::tour
