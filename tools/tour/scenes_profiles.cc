// Tour scenes of this area of the application.

#include "tools/tour/tour.h"

namespace qv::tour {

std::vector<Scene> profileScenes() {
    return {};
}

} // namespace qv::tour
