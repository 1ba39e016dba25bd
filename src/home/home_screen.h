#pragma once
// The chosen child's home: greeting, today's goal, shortcuts and one card per section of the
// child's pack; the no-pack page instead while the child has no open pack.

#include "engine/async/scope.h"
#include "src/app_scope.h"

namespace qv {

class HomeScreen : public Screen {
public:
    HomeScreen();
    void rebuild() override;

private:
    TaskScope scope_; // last
};

} // namespace qv
