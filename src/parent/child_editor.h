#pragma once
// The form in which a grown-up adds a child or changes one. Pushed as a page; it pops with the
// saved profile, or with none when left without saving (or after deleting the child).

#include "src/app_scope.h"
#include "src/data/models.h"

#include <optional>

namespace qv {

class ChildEditor : public Screen {
public:
    explicit ChildEditor(std::optional<ChildProfile> profile = std::nullopt);
    ~ChildEditor() override;
    void rebuild() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qv
