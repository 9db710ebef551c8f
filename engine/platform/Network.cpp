#include "engine/platform/Network.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <mutex>
#include <thread>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/ProcessState.h"

namespace Engine {

namespace {
std::optional<bool>& ReachabilityOverride() {
    static std::optional<bool> value;
    return value;
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpRequest*>(user)->body.append(data, size * count);
    return size * count;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* request = static_cast<HttpRequest*>(user);
    if (total > 0)
        request->progress = static_cast<float>(static_cast<double>(now) / static_cast<double>(total));
    return request->cancel ? 1 : 0;
}

void Perform(const std::shared_ptr<HttpRequest>& request, const std::string& url) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        request->error = "cannot start a request";
        request->done = true;
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.get());
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &request->status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        request->error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    } else if (request->status >= 400) {
        request->error = "HTTP " + std::to_string(request->status);
    } else {
        request->succeeded = true;
        request->progress = 1;
    }
    if (!request->succeeded) request->body.clear();
    request->done = true;
}
}  // namespace

namespace {
// The last answer of the system, and when it was given (real seconds of the current world's clock).
struct Asked {
    bool answer = false;
    double at = 0;
    const World* world = nullptr;  // the clock it was read from; a new world asks again
};
Asked& LastAsked() {
    static Asked asked;
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset([] {
            LastAsked() = {};
            registered = false;
        });
    }
    return asked;
}
}  // namespace

bool Network::IsReachable() {
    if (ReachabilityOverride()) return *ReachabilityOverride();
    // The watch asks every fixed step; the system is asked at most about once a second of real time.
    const World* world = World::Current();
    Asked& last = LastAsked();
    const double now = world != nullptr ? Time::RealtimeSinceStartup() : 0;
    if (world != nullptr && last.world == world && now >= last.at && now - last.at < kAskSeconds) {
        return last.answer;
    }
    last = {AskSystem(), now, world};
    return last.answer;
}

bool Network::AskSystem() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* a = list; a != nullptr && !reachable; a = a->ifa_next) {
        if (a->ifa_addr == nullptr) continue;
        const int family = a->ifa_addr->sa_family;
        const bool up = (a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_RUNNING) != 0;
        reachable = up && (a->ifa_flags & IFF_LOOPBACK) == 0 && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return reachable;
}

void Network::SetReachabilityOverride(std::optional<bool> reachable) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset([] {
            ReachabilityOverride().reset();
            registered = false;
        });
    }
    ReachabilityOverride() = reachable;
    LastAsked() = {};  // without an override the system is asked afresh
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto request = std::make_shared<HttpRequest>();
    // The thread holds its own share of the request, so a caller that stops waiting leaves it valid.
    std::thread([request, url] { Perform(request, url); }).detach();
    return request;
}

}  // namespace Engine
