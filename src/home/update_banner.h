#pragma once
// The strip that offers a new version of the application (or says that new practice needs
// one); it takes no room when there is nothing to say.

#include "engine/async/scope.h"
#include "src/app_scope.h"

namespace qv {

class UpdateBanner : public Screen {
public:
    UpdateBanner();
    void rebuild() override;

private:
    TaskScope scope_; // last
};

} // namespace qv
