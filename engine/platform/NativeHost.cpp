// The desktop build's host: a plain frame loop and the interfaces for the network's state (downloads:
// NativeHttp.cpp).
#include <ifaddrs.h>
#include <net/if.h>

#include "engine/platform/Host.h"

namespace Engine {

void Host::RunFrames(const std::function<bool()>& frame, const std::function<void()>& last) {
    while (frame()) {
    }
    if (last) last();
}

bool Host::PacesFrames() {
    return false;
}

bool Host::NetworkUp() {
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

void Host::Persist() {}

}  // namespace Engine
