#pragma once
// Reduced motion: the desktop's "enable animations" switch, followed while the program runs.

#include <sigc++/signal.h>

namespace qv {

// True when the platform asks for reduced motion; false when it does not say (no display).
bool calm();
// Emitted with the new value whenever the setting changes.
sigc::signal<void(bool)>& signalCalmChanged();

} // namespace qv
