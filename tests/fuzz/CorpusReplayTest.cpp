// Replays the fuzz corpus through the same checks as the fuzzer, on every build and compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Log.h"
#include "tests/fuzz/DataFileCheck.h"

TEST(DataFileCorpus, EveryCorpusInputPassesTheDataFileChecks) {
    Engine::Log::SetEcho(false);
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RT_FUZZ_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(
            FuzzChecks::CheckDataFileInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
            << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "the corpus directory is empty: " << RT_FUZZ_CORPUS_DIR;
}
