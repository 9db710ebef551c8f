// How often the reachability question reaches the system. This binary stands in for the system's list of
// network interfaces (getifaddrs), so it can count the calls and switch the network off; it is kept apart
// from the main suite, which asks the real system.
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>

#include "engine/platform/Network.h"
#include "tests/support/TestWorld.h"

namespace {
std::atomic<int> queries{0};
std::atomic<bool> interfaceUp{true};
sockaddr_in address{};
ifaddrs entry{};
}  // namespace

extern "C" int getifaddrs(ifaddrs** out) {
    ++queries;
    address.sin_family = AF_INET;
    entry = {};
    entry.ifa_name = const_cast<char*>("eth0");
    entry.ifa_addr = reinterpret_cast<sockaddr*>(&address);
    entry.ifa_flags = interfaceUp ? (IFF_UP | IFF_RUNNING) : 0;
    *out = &entry;
    return 0;
}
extern "C" void freeifaddrs(ifaddrs*) {}

class NetworkQueryTest : public Testing::TestWorld {};

// The connection watch asks every fixed step (50 times a second): the system is asked about once a
// second and the answer kept, so a change shows within about a second.
TEST_F(NetworkQueryTest, TheSystemIsAskedAboutOnceASecondAndTheAnswerKept) {
    queries = 0;
    for (int frame = 0; frame < 600; ++frame) {  // 10 s
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Engine::Network::IsReachable());
        Step();
    }
    EXPECT_GE(queries.load(), 9);
    EXPECT_LE(queries.load(), 12);
    interfaceUp = false;
    double offlineAt = -1;
    const double start = Now();
    while (Now() - start < 3 && offlineAt < 0) {
        if (!Engine::Network::IsReachable()) offlineAt = Now() - start;
        Step();
    }
    EXPECT_GE(offlineAt, 0);
    EXPECT_LE(offlineAt, 1.05);
    interfaceUp = true;
    // An override still answers at once and asks nothing.
    queries = 0;
    Engine::Network::SetReachabilityOverride(false);
    EXPECT_FALSE(Engine::Network::IsReachable());
    EXPECT_EQ(queries.load(), 0);
}
