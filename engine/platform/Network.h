// Network access for the game: whether the device can reach a network, and HTTP GET requests run in the
// background (libcurl on a worker thread on the desktop, the browser's fetch in a browser; Host.h). The
// request's progress and result are read by the main thread; nothing here calls back into the game.
// Tests and --offline override the reachability answer.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Network {
public:
    // True when a network is up (Host::NetworkUp) or as the override says. The
    // system's answer is kept for kAskSeconds of the world's real time: callers may ask every step.
    static bool IsReachable();
    // Forces the answer (true/false); nullopt asks the platform again.
    static void SetReachabilityOverride(std::optional<bool> reachable);

    static constexpr double kAskSeconds = 1.0;

private:
    static bool AskSystem();  // one look at the host's answer (a system call on the desktop)
};

// One GET request. The host fills it in and sets `done` last; the main thread reads the other fields
// only once `done` reads true. Setting `cancel` makes the host give up at its next progress step.
struct HttpRequest {
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::atomic<float> progress{0};  // 0..1; stays 0 while the size is unknown
    bool succeeded = false;
    long status = 0;    // the HTTP status, 0 without a response
    std::string error;  // why it failed: a transport error, or "HTTP <status>"
    std::string body;
};

class Http {
public:
    // Starts a GET of `url` in the background. HTTP statuses of 400 and above count as failures.
    static std::shared_ptr<HttpRequest> Get(const std::string& url);
};

}  // namespace Engine
