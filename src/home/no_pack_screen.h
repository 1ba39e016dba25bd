#pragma once
// What the home screen shows while the chosen child's pack is not on the device: a download
// with its progress, or why there is none yet, with a way to try again.

#include "engine/async/scope.h"
#include "src/app_scope.h"

#include <optional>
#include <string>

namespace qv {

class NoPackScreen : public Screen {
public:
    explicit NoPackScreen(std::string nickname);
    void rebuild() override;

private:
    std::string nickname_;
    std::optional<std::string> error_;
    TaskScope scope_; // last
};

} // namespace qv
