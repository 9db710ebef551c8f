// libFuzzer entry: the data-file loader and FormatJson on arbitrary bytes.
#include <cstdio>
#include <cstdlib>

#include "engine/platform/Log.h"
#include "tests/fuzz/DataFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Engine::Log::SetEcho(false), true);
    (void)quiet;
    std::string failure = FuzzChecks::CheckDataFileInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "data file check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
