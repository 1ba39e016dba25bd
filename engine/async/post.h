#pragma once
// Hands a function from any thread to a main context, to run in that context's own thread.
// Unlike g_main_context_invoke, it never runs the function in the calling thread, even when the
// context is momentarily not owned by anyone.

#include <glib.h>

#include <functional>

namespace qv {

void postToContext(GMainContext* context, std::function<void()> fn);

} // namespace qv
