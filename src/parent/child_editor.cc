#include "src/parent/child_editor.h"

namespace qv {

// Skeleton: the form replaces this.
struct ChildEditor::Impl {};

ChildEditor::ChildEditor(std::optional<ChildProfile>) : impl_(std::make_unique<Impl>()) {}
ChildEditor::~ChildEditor() = default;

void ChildEditor::rebuild() {}

} // namespace qv
