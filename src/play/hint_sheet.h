#pragma once
// The hint sheet: the one-line hint of a section's lesson, read aloud, in a sheet from the
// bottom of the window.

#include "engine/async/task.h"

#include <string>

namespace Gtk {
class Widget;
}

namespace qv {

// Opens the hint sheet for a section key over the page holding `from`; ends when the sheet has
// closed (at once when the key has no lesson). Closing stops the voice.
Task<void> showHint(Gtk::Widget& from, std::string key);

} // namespace qv
