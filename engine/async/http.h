#pragma once
// HTTP on libsoup 3 as awaitable operations. The session is the caller's; it must live while a
// request runs.

#include "engine/async/task.h"

#include <libsoup/soup.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

struct HttpResponse {
    int status = 0;
    std::string body;
    std::int64_t contentLength = -1; // as declared by the server, -1 when none
};

// GET the whole response within timeoutMs (status and body). Throws GioError on a transport
// failure, TimeoutError when the limit passes, std::invalid_argument for a malformed address.
Task<HttpResponse> httpGet(SoupSession* session, std::string url, unsigned timeoutMs);

// A response whose body is read chunk by chunk.
class HttpStream {
public:
    HttpStream() = default;
    HttpStream(SoupMessage* message, GInputStream* body);
    HttpStream(HttpStream&&) noexcept = default;
    HttpStream& operator=(HttpStream&&) noexcept = default;

    int status() const;
    std::int64_t contentLength() const;
    // The next chunk of at most max bytes; empty at the end of the body.
    Task<std::string> read(std::size_t max = 256 * 1024);

private:
    struct Unref {
        void operator()(gpointer p) const { g_object_unref(p); }
    };
    std::unique_ptr<SoupMessage, Unref> message_;
    std::unique_ptr<GInputStream, Unref> body_;
};

// Sends a GET and waits at most startTimeoutMs for the response to start; the body itself has
// no time limit.
Task<HttpStream> httpOpen(SoupSession* session, std::string url, unsigned startTimeoutMs);

// Decodes a body as strict UTF-8: malformed bytes are an error whatever the declared charset.
std::string utf8Body(const std::string& body);

} // namespace qv
