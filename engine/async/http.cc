/*
 * Runs libsoup GET requests as awaitable tasks on the main loop. Each request builds its
 * SoupMessage through newGet and awaits one GIO call through gioCall. The public functions wrap
 * that inner task in withTimeout, so expiry destroys the inner frame and the GioCall destructor
 * cancels the request. HttpStream owns the message and the body stream, and reads the body one
 * awaited chunk at a time.
 */
#include "engine/async/http.h"

#include "engine/async/gio.h"
#include "engine/async/timers.h"

#include <stdexcept>

namespace qv {

namespace {

struct Unref {
    void operator()(gpointer p) const { g_object_unref(p); }
};

SoupMessage* newGet(const std::string& url) {
    SoupMessage* msg = soup_message_new("GET", url.c_str());
    // libsoup gives no message for an address it cannot parse.
    if (!msg)
        throw std::invalid_argument("Not a web address: " + url);
    return msg;
}

GBytes* finishSendAndRead(GObject* session, GAsyncResult* res, GError** error) {
    return soup_session_send_and_read_finish(SOUP_SESSION(session), res, error);
}

Task<HttpResponse> getNow(SoupSession* session, std::string url) {
    // Owning the message keeps it alive, and unrefs it whether the frame ends, throws or is
    // destroyed; the lambdas hold only the raw pointer.
    std::unique_ptr<SoupMessage, Unref> msg(newGet(url));
    SoupMessage* m = msg.get();
    auto call = gioCall<GBytes*>(
        [session, m](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            soup_session_send_and_read_async(session, m, G_PRIORITY_DEFAULT, c, cb, d);
        },
        [session](GAsyncResult* r, GError** e) {
            return finishSendAndRead(G_OBJECT(session), r, e);
        },
        [](GBytes* b) {
            if (b)
                g_bytes_unref(b);
        });
    GBytes* bytes = co_await call;
    HttpResponse out;
    out.status = int(soup_message_get_status(m));
    out.contentLength =
        soup_message_headers_get_content_length(soup_message_get_response_headers(m));
    // A zero length under chunked or until-close encoding means no length was declared, so it
    // becomes -1; a declared Content-Length of 0 stays 0.
    if (out.contentLength == 0 &&
        soup_message_headers_get_encoding(soup_message_get_response_headers(m)) !=
            SOUP_ENCODING_CONTENT_LENGTH)
        out.contentLength = -1;
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The data pointer can be null for empty bytes, so the assign never reads from null.
    out.body.assign(data ? data : "", size);
    g_bytes_unref(bytes);
    co_return out;
}

Task<HttpStream> openNow(SoupSession* session, std::string url) {
    std::unique_ptr<SoupMessage, Unref> msg(newGet(url));
    SoupMessage* m = msg.get();
    auto call = gioCall<GInputStream*>(
        [session, m](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            soup_session_send_async(session, m, G_PRIORITY_DEFAULT, c, cb, d);
        },
        [session](GAsyncResult* r, GError** e) { return soup_session_send_finish(session, r, e); },
        [](GInputStream* s) {
            if (s)
                g_object_unref(s);
        });
    GInputStream* body = co_await call;
    // Releasing hands the message to the stream; without it the unique_ptr would unref the message
    // on return.
    co_return HttpStream(msg.release(), body);
}

} // namespace

Task<HttpResponse> httpGet(SoupSession* session, std::string url, unsigned timeoutMs) {
    // Created first so the timeout owns it; expiry destroys this frame and cancels the pending GIO
    // call.
    Task<HttpResponse> inner = getNow(session, std::move(url));
    co_return co_await withTimeout(std::move(inner), timeoutMs);
}

Task<HttpStream> httpOpen(SoupSession* session, std::string url, unsigned startTimeoutMs) {
    Task<HttpStream> inner = openNow(session, std::move(url));
    co_return co_await withTimeout(std::move(inner), startTimeoutMs);
}

HttpStream::HttpStream(SoupMessage* message, GInputStream* body) : message_(message), body_(body) {}

int HttpStream::status() const {
    return message_ ? int(soup_message_get_status(message_.get())) : 0;
}

std::int64_t HttpStream::contentLength() const {
    if (!message_)
        return -1;
    SoupMessageHeaders* h = soup_message_get_response_headers(message_.get());
    // Chunked or until-close bodies have no declared length and report -1.
    if (soup_message_headers_get_encoding(h) != SOUP_ENCODING_CONTENT_LENGTH)
        return -1;
    return soup_message_headers_get_content_length(h);
}

// Each call is one GIO read; a zero-length chunk marks the end of the body.
Task<std::string> HttpStream::read(std::size_t max) {
    GInputStream* s = body_.get();
    auto call = gioCall<GBytes*>(
        [s, max](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_input_stream_read_bytes_async(s, max, G_PRIORITY_DEFAULT, c, cb, d);
        },
        [s](GAsyncResult* r, GError** e) { return g_input_stream_read_bytes_finish(s, r, e); },
        [](GBytes* b) {
            if (b)
                g_bytes_unref(b);
        });
    GBytes* bytes = co_await call;
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string out(data ? data : "", size);
    g_bytes_unref(bytes);
    co_return out;
}

std::string utf8Body(const std::string& body) {
    const gchar* end = nullptr;
    // A valid body is returned as it is; no charset conversion takes place.
    if (!g_utf8_validate_len(body.data(), body.size(), &end))
        throw std::runtime_error("The response is not valid UTF-8");
    return body;
}

} // namespace qv
