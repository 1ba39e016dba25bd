// Tour scenes of this area of the application.

#include "tools/tour/tour.h"

namespace qv::tour {

std::vector<Scene> packScenes() {
    return {};
}

} // namespace qv::tour
