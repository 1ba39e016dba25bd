#pragma once
// The lesson of a section: three step pages read aloud with the mascot, then (when the section
// has one) a worked example with its explanation, and "Now you try!" to start practising.

#include "engine/async/task.h"
#include "src/content/content_pack.h"

namespace Gtk {
class Widget;
}

namespace qv {

// Pushes the lesson page on the navigator above `from`. Ends true when the child pressed
// "Now you try!", false when the page was left by its back control or Escape.
Task<bool> openLesson(Gtk::Widget& from, PackSection section);

} // namespace qv
