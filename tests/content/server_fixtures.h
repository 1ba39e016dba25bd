#pragma once
// Servers for the pack tests: nginx serving a folder, and a small server that injects faults.

#include "tests/support/temp_dir.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace qv::testing {

// nginx on 127.0.0.1 serving a folder, one process started here and stopped by its PID.
class NginxServer {
public:
    explicit NginxServer(std::string root);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    // The address of the served folder, ending in "/".
    std::string base() const;
    // How many GET requests for this path (below the root, e.g. "/a.zip") the log shows.
    int requests(const std::string& path) const;

private:
    TempDir dir_;
    std::string root_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// Answers by path; a path with no reply gets 404.
struct FaultReply {
    int status = 200;
    std::string body;
    std::optional<std::size_t> declaredLength; // the body's own length when none
    std::optional<std::size_t> cutAfter;       // close the connection after this many body bytes
    int firstByteDelayMs = 0;                  // wait before anything is sent
    int chunkDelayMs = 0;                      // pause between 64 KiB pieces of the body
    std::size_t padTo = 0;                     // zero bytes after the body up to this length
    std::optional<std::size_t> stallAfter;     // send nothing more after this many body bytes
};

class FaultServer {
public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    std::string base() const; // ends in "/"
    void reply(const std::string& path, FaultReply reply);
    int requests(const std::string& path) const;
    // Body bytes handed to the connection for this path so far, over all requests.
    std::size_t sent(const std::string& path) const;

private:
    void serve();
    void answer(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    mutable std::mutex m_;
    std::map<std::string, FaultReply> replies_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::size_t> sent_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};

} // namespace qv::testing
