#pragma once
// The introduction a family sees on a first run: what QuorVik is, and "Get started", which
// leads a grown-up through the gate to the first child's profile.

#include "engine/async/scope.h"
#include "src/app_scope.h"

namespace qv {

class WidthLimit;

class IntroScreen : public Screen {
public:
    IntroScreen();
    void rebuild() override;

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    // "Get started": past the gate, the editor for a first child, and the introduction is seen.
    Task<void> _start();

    WidthLimit* column_ = nullptr;
    TaskScope scope_; // last
};

} // namespace qv
