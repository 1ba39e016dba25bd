#pragma once
// The chosen child's home: greeting, today's goal, shortcuts and one card per section of the
// child's pack; the no-pack page instead while the child has no open pack.
//
// The page's structure (which cards, the layout, the colours) is built when it changes; an
// answer, a new streak or a saved question only updates the texts and bars in place, so the
// page keeps its widgets, focus and scroll position.

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/content/content_pack.h"
#include "src/data/test_kind.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class HomeScreen : public Screen {
public:
    HomeScreen();
    ~HomeScreen() override;
    void rebuild() override;

    // How many times the page's structure was built (the rest were updates in place).
    int structureBuilds() const { return structureBuilds_; }

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    struct Parts;

    // What the structure depends on; a change of any of it builds the page anew.
    std::string _structureKey();
    std::string _layoutKey() const; // the window's width class and the text size
    std::string _themeKey() const;  // the colours the cards take
    void _build();
    void _update();

    void _openSection(const PackSection& section);
    void _openItems(std::vector<Item> items, std::string title);
    Task<void> _openParent();
    Task<void> _chooseTest();
    Task<void> _switchChild();
    void _watchTheme();

    std::unique_ptr<Parts> parts_;
    std::string builtFor_, builtLayout_, builtTheme_;
    int structureBuilds_ = 0;
    sigc::connection themeChanged_;
    TaskScope scope_; // last
};

} // namespace qv
