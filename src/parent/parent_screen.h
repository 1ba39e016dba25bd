#pragma once
// The grown-ups' page, reached through the gate: the children of the household with a way to
// edit each one and to add another.

#include "src/app_scope.h"

namespace qv {

class ParentScreen : public Screen {
public:
    ParentScreen();
    void rebuild() override;
};

} // namespace qv
