/*
 * Turns GLib errors into GioError exceptions and tells GIO cancellation apart from other failures.
 */
#include "engine/async/errors.h"

#include <gio/gio.h>

namespace qv {

GioError GioError::take(GError* error) {
    // A null message becomes empty text.
    GioError out(error->domain, error->code, error->message ? error->message : "");
    g_error_free(error);
    return out;
}

bool GioError::cancelled() const noexcept {
    return domain_ == G_IO_ERROR && code_ == G_IO_ERROR_CANCELLED;
}

} // namespace qv
