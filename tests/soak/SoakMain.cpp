// rt_soak: the long soak. Runs the given seeds one after another for the given simulated minutes each and
// prints, per seed, the minutes played, the gestures, visits and stickers, and every finding. Exits 1 if
// anything was found.
//
//   rt_soak [--seeds FIRST-LAST | --seed N] [--minutes M]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/soak/Soak.h"

int main(int argc, char** argv) {
    uint64_t first = 1, last = 8;
    double minutes = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (flag == "--seed" && value != nullptr) {
            first = last = std::strtoull(value, nullptr, 10);
            ++i;
        } else if (flag == "--seeds" && value != nullptr) {
            const std::string range = value;
            const size_t dash = range.find('-');
            first = std::strtoull(range.substr(0, dash).c_str(), nullptr, 10);
            last = dash == std::string::npos ? first
                                             : std::strtoull(range.substr(dash + 1).c_str(), nullptr, 10);
            ++i;
        } else if (flag == "--minutes" && value != nullptr) {
            minutes = std::strtod(value, nullptr);
            ++i;
        } else {
            std::fprintf(stderr, "usage: rt_soak [--seeds FIRST-LAST | --seed N] [--minutes M]\n");
            return 2;
        }
    }
    if (last < first || !(minutes > 0)) {
        std::fprintf(stderr, "rt_soak: nothing to run\n");
        return 2;
    }
    int findings = 0;
    double total = 0;
    for (uint64_t seed = first; seed <= last; ++seed) {
        const Testing::SoakReport r = Testing::RunSoak(seed, minutes);
        total += r.simulatedMinutes;
        std::printf(
            "seed %llu: %.1f simulated minutes, %d gestures, %d visits, %d stickers, "
            "%d idle-menu stays compared, %zu findings\n",
            static_cast<unsigned long long>(seed), r.simulatedMinutes, r.gestures, r.visits, r.stickers,
            r.idleStays, r.findings.size());
        for (const std::string& f : r.findings) std::printf("  %s\n", f.c_str());
        std::fflush(stdout);
        findings += static_cast<int>(r.findings.size());
    }
    std::printf("%.1f simulated minutes over %llu seeds: %d findings\n", total,
                static_cast<unsigned long long>(last - first + 1), findings);
    return findings == 0 ? 0 : 1;
}
