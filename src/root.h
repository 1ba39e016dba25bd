#pragma once
// The first screen of the application: the introduction on a first run with no children, the
// profile picker while no child is chosen, otherwise the child's home screen. It follows the
// state by itself, so choosing or deleting a child changes it.

#include "engine/async/scope.h"
#include "src/app_scope.h"

#include <string>

namespace qv {

class Root : public Screen {
public:
    enum class Choice { intro, profiles, home };
    // What the root shows for a state.
    static Choice choose(const AppState& state);

    Root();
    void rebuild() override;
    Choice shown() const { return shown_; }

private:
    Choice shown_ = Choice::intro;
    TaskScope scope_; // last
};

} // namespace qv
