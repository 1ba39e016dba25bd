#pragma once
// The profile picker: one card per child of the household; a grown-up adds children behind
// the gate.

#include "engine/async/scope.h"
#include "src/app_scope.h"

namespace qv {

class ProfilesScreen : public Screen {
public:
    ProfilesScreen();
    void rebuild() override;

private:
    TaskScope scope_; // last
};

} // namespace qv
