#pragma once
// The introduction a family sees on a first run: what QuorVik is, and "Get started", which
// leads a grown-up through the gate to the first child's profile.

#include "engine/async/scope.h"
#include "src/app_scope.h"

namespace qv {

class IntroScreen : public Screen {
public:
    IntroScreen();
    void rebuild() override;

private:
    TaskScope scope_; // last
};

} // namespace qv
