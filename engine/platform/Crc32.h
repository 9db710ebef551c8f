// CRC-32 (the IEEE 802.3 / zlib polynomial, reflected, initial and final value 0xFFFFFFFF), used by
// the data file envelopes to tell a damaged file from a good one. Header only; owns nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Engine {

namespace detail {
constexpr std::array<uint32_t, 256> MakeCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();
}  // namespace detail

// Crc32("123456789") == 0xCBF43926.
constexpr uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = detail::kCrc32Table[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace Engine
