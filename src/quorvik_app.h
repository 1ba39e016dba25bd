#pragma once
// The application proper: an AppScope holding the state above the screen host, whose first
// screen is the Root. Re-themed whenever the state notifies.

#include <gtkmm/box.h>

#include <memory>

namespace qv {

class AppState;
class AppScope;

class QuorVikApp : public Gtk::Box {
public:
    explicit QuorVikApp(std::shared_ptr<AppState> state);
    ~QuorVikApp() override;

private:
    void applyTheme();

    std::shared_ptr<AppState> state_;
    AppScope* scope_ = nullptr;
    sigc::connection changed_;
};

} // namespace qv
