/*
 * Starts two kinds of throwaway HTTP servers on loopback for tests: a real nginx child process
 * serving a folder, and an in-process server whose replies can be delayed, padded, cut or stalled
 * per path. NginxServer writes a config into its temp dir, forks and execs nginx, and polls until
 * the port accepts connections, retrying with a new port when the child exits early. FaultServer
 * runs one accept thread (serve) that starts a thread per connection (answer). The replies_,
 * counts_ and sent_ maps are shared between the test thread and those threads under m_. A byte
 * written to stopPipe_ by the destructor wakes every poll so all threads finish before the sockets
 * close.
 */
#include "tests/content/server_fixtures.h"

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace qv::testing {

namespace {

// Binding to port 0 (sin_port is zeroed by value-initialisation) makes the kernel choose a free
// port, which getsockname reads back. The socket is then closed, so the port is only known to be
// free at that moment and another process can take it before nginx binds.
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// True when a TCP connect to the loopback port succeeds, meaning something is already listening
// there.
bool accepting(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

} // namespace

NginxServer::NginxServer(std::string root) : root_(std::move(root)) {
    // Up to five tries, each with a fresh port, ending as soon as pid_ holds a server that
    // accepted a connection.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = freePort();
        std::ostringstream conf;
        // Foreground mode with no master process keeps nginx as the forked PID itself, so kill and
        // waitpid reach the real server. The pid file, logs and every temp path live in dir_, and
        // only json, zip and png files get explicit types.
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << dir_ / "nginx.pid"
             << ";\n"
             << "error_log " << dir_ / "error.log"
             << " warn;\n"
             << "events { worker_connections 64; }\n"
             << "http {\n"
             << "  access_log " << dir_ / "access.log"
             << ";\n"
             << "  client_body_temp_path " << dir_ / "body"
             << ";\n"
             << "  proxy_temp_path " << dir_ / "proxy"
             << ";\n"
             << "  fastcgi_temp_path " << dir_ / "fastcgi"
             << ";\n"
             << "  uwsgi_temp_path " << dir_ / "uwsgi"
             << ";\n"
             << "  scgi_temp_path " << dir_ / "scgi"
             << ";\n"
             << "  types { application/json json; application/zip zip; image/png png; }\n"
             << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
             << "    root " << root_ << ";\n  }\n}\n";
        writeFile(dir_ / "nginx.conf", conf.str());
        pid_t pid = fork();
        if (pid == 0) {
            // In the child, execl replaces the process image. If nginx cannot be run, _exit(127)
            // ends the child, and the parent sees that through waitpid as an early exit.
            std::string conf = dir_ / "nginx.conf", error = dir_ / "error.log";
            execl("/usr/sbin/nginx", "nginx", "-q", "-e", error.c_str(), "-p", dir_.path().c_str(),
                  "-c", conf.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Polls every 10 ms for up to five seconds. A child that has already exited (waitpid with
        // WNOHANG returns its pid) ends this try without waiting out the timeout.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (accepting(port_)) {
                pid_ = pid;
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                break; // it gave up, most likely on a taken port
            g_usleep(10000);
        }
        // After a failed try, a child that still exists (signal 0 only checks) is killed and
        // reaped so no process or zombie is left before the next try.
        if (pid_ < 0 && kill(pid, 0) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (pid_ < 0)
        throw std::runtime_error("nginx did not start");
}

// Only a server that started is stopped. Reaping it here happens before dir_, declared first, is
// destroyed.
NginxServer::~NginxServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string NginxServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Rereads the whole access log on each call and returns 0 when there is no log yet. The needle
// ends in a space after the path, so "/a" does not count lines for "/a.zip".
int NginxServer::requests(const std::string& path) const {
    std::istringstream log(exists(dir_ / "access.log") ? readFile(dir_ / "access.log") : "");
    std::string line, needle = "\"GET " + path + " ";
    int n = 0;
    while (std::getline(log, line))
        n += line.find(needle) != std::string::npos;
    return n;
}

FaultServer::FaultServer() {
    // SO_REUSEADDR is set before bind so the socket can take a port with connections still in
    // TIME_WAIT.
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 again lets the kernel pick, and getsockname below reads the chosen port into port_.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listenFd_, 16) != 0)
        throw std::runtime_error("The fault server cannot listen");
    socklen_t len = sizeof a;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Nothing ever reads the byte written to this pipe, so once the destructor writes it, the read
    // end stays readable and every later poll on it returns at once.
    if (pipe(stopPipe_) != 0)
        throw std::runtime_error("pipe failed");
    // The thread starts last, after port_ and the pipe are ready for serve and answer to use.
    thread_ = std::thread([this] { serve(); });
}

FaultServer::~FaultServer() {
    (void)!write(stopPipe_[1], "x", 1);
    thread_.join();
    for (auto& t : connections_)
        t.join();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string FaultServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Replaces any earlier reply for the path. An answer already running keeps the copy it took.
void FaultServer::reply(const std::string& path, FaultReply reply) {
    std::lock_guard lock(m_);
    replies_[path] = std::move(reply);
}

int FaultServer::requests(const std::string& path) const {
    std::lock_guard lock(m_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

std::size_t FaultServer::sent(const std::string& path) const {
    std::lock_guard lock(m_);
    auto it = sent_.find(path);
    return it == sent_.end() ? 0 : it->second;
}

// A failed poll, such as one interrupted by a signal, is simply retried. The stop signal wins over
// a pending connection, and only this thread adds to connections_ until the destructor joins it.
void FaultServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            connections_.emplace_back([this, fd] { answer(fd); });
    }
}

namespace {

// Sleeps in small steps, giving up early when the server stops.
bool waitOrStop(int stopFd, int ms) {
    // Returns true only when the full time passes with no stop byte (poll timed out with 0). A
    // stop or a poll error returns false, and -1 waits until stop.
    pollfd p{stopFd, POLLIN, 0};
    return poll(&p, 1, ms) == 0;
}

// Loops over partial sends. MSG_NOSIGNAL turns a closed peer into an error return instead of
// SIGPIPE, and an error or a zero-byte send gives false.
bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

// Reads until the blank line that ends the headers and never reads a request body. A peer that
// closes before then is dropped without being counted.
void FaultServer::answer(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            close(fd);
            return;
        }
        request.append(buffer, std::size_t(n));
    }
    std::string path;
    {
        // The path is the second word of the request line, so "GET /a.zip HTTP/1.1" gives
        // "/a.zip", with any query string kept as part of it.
        std::istringstream line(request.substr(0, request.find("\r\n")));
        std::string method;
        line >> method >> path;
    }
    // The reply is copied under the lock so the slow sending below holds no lock, except for the
    // brief updates of sent_.
    FaultReply r;
    {
        std::lock_guard lock(m_);
        ++counts_[path];
        auto it = replies_.find(path);
        if (it != replies_.end())
            r = it->second;
        else
            r.status = 404, r.body = "missing";
    }
    // A stop during the first-byte delay closes the connection with nothing sent.
    if (r.firstByteDelayMs && !waitOrStop(stopPipe_[0], r.firstByteDelayMs)) {
        close(fd);
        return;
    }
    // Example: a 10-byte body with padTo 100 gives length 100, which is 10 body bytes and then 90
    // zero bytes. declaredLength lets Content-Length disagree with what is actually sent.
    std::size_t length = std::max(r.body.size(), r.padTo);
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                       std::to_string(r.declaredLength.value_or(length)) +
                       "\r\nConnection: close\r\n\r\n";
    if (sendAll(fd, head.data(), head.size())) {
        // Example: a 100000-byte body with stallAfter 70000 sends pieces of 65536 and 4464, then
        // holds the connection open until stop. Pieces also end at the body's end, so body and
        // padding never share one piece.
        std::size_t total = std::min(length, r.cutAfter.value_or(length));
        const std::string zeros(65536, '\0');
        for (std::size_t sent = 0; sent < total;) {
            if (r.stallAfter && sent >= *r.stallAfter) {
                waitOrStop(stopPipe_[0], -1);
                break;
            }
            std::size_t piece = std::min<std::size_t>(65536, total - sent);
            if (r.stallAfter)
                piece = std::min(piece, *r.stallAfter - sent);
            const char* data = sent < r.body.size() ? r.body.data() + sent : zeros.data();
            if (sent < r.body.size())
                piece = std::min(piece, r.body.size() - sent);
            if (!sendAll(fd, data, piece))
                break;
            sent += piece;
            {
                std::lock_guard lock(m_);
                // sent_ grows only after a piece was fully handed to the socket, so a failed send
                // is not counted.
                sent_[path] += piece;
            }
            // The chunk delay falls only between pieces, never after the last one.
            if (r.chunkDelayMs && sent < total && !waitOrStop(stopPipe_[0], r.chunkDelayMs))
                break;
        }
    }
    // Half-closing the write side first sends the end of the response before the descriptor is
    // closed.
    shutdown(fd, SHUT_WR);
    close(fd);
}

} // namespace qv::testing
