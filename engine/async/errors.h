#pragma once

#include <glib.h>

#include <stdexcept>
#include <string>

namespace qv {

// A GIO or libsoup call that failed, with the GError's domain and code.
class GioError : public std::runtime_error {
public:
    GioError(GQuark domain, int code, const std::string& message)
        : std::runtime_error(message), domain_(domain), code_(code) {}
    // Takes over and frees the error.
    static GioError take(GError* error);

    GQuark domain() const noexcept { return domain_; }
    int code() const noexcept { return code_; }
    bool cancelled() const noexcept;

private:
    GQuark domain_;
    int code_;
};

// An operation that did not finish within its time limit.
class TimeoutError : public std::runtime_error {
public:
    TimeoutError() : std::runtime_error("The operation timed out") {}
};

} // namespace qv
