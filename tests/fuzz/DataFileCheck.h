// One input for the data-file checks: read as a data file envelope and as JSON text, it must never
// crash, and every property below must hold. Shared by the fuzzer and the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzChecks {

// Empty when every property holds; otherwise what failed.
std::string CheckDataFileInput(const uint8_t* data, size_t size);

}  // namespace FuzzChecks
