#pragma once
// The profile picker: one card per child of the household; a grown-up adds children behind
// the gate.

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/home/profile_text.h"

namespace qv {

class WidthLimit;

class ProfilesScreen : public Screen {
public:
    ProfilesScreen();
    void rebuild() override;

    // How the cards are laid out now.
    const PickerLayout& layout() const { return layout_; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    // The layout for the window's width now, with this many children.
    PickerLayout _layoutFor(int children) const;
    Gtk::Widget* _topRow();
    Gtk::Widget* _welcome();
    Gtk::Widget* _children();
    // Past the gate, the editor for a new child.
    Task<void> _addChild();
    // Past the gate, the parent screen.
    Task<void> _openParent();

    PickerLayout layout_;
    bool wide_ = false;
    WidthLimit* content_ = nullptr;
    TaskScope scope_; // last
};

} // namespace qv
