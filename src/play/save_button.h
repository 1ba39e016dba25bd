#pragma once
// The bookmark on a question page: saves the question to the chosen child's saved questions
// or takes it out again, with a short message saying which.

#include "src/app_scope.h"

#include <string>

namespace qv {

class SaveButton : public Screen {
public:
    explicit SaveButton(std::string itemId);
    void rebuild() override;

    // How long its message shows.
    static constexpr unsigned kMessageMs = 2000;
    // The tooltip and the message for a question that is (or was) saved or not.
    static std::string tooltipFor(bool saved);
    static std::string messageAfter(bool wasSaved);

private:
    void _press();

    std::string id_;
};

} // namespace qv
