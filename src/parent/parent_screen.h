#pragma once
// The grown-ups' page, reached through the gate: the children of the household with a way to
// edit each one and to add another.

#include "engine/async/scope.h"
#include "src/app_scope.h"

namespace Gtk {
class Box;
}

namespace qv {

class AppPage;

class ParentScreen : public Screen {
public:
    ParentScreen();
    void rebuild() override;

private:
    Task<void> _edit(ChildProfile child);
    Task<void> _add();

    AppPage* page_ = nullptr;
    Gtk::Box* children_ = nullptr;
    TaskScope scope_; // last
};

} // namespace qv
