// FileLib: whole-file reads and writes by short path inside the persistent data directory. A short
// path that is empty, absolute or has a ".." part is refused and logged. Stateless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Veko::Common {

class FileLib {
public:
    // The data directory + "/" + `shortPath`; empty when the path is refused.
    static std::string ConvertShortPathToFullPath(const std::string& shortPath);
    // Writes atomically; false when refused or not written.
    static bool SaveFileOnDisk(const std::string& shortPath, const std::vector<uint8_t>& bytes);
    // The file's bytes; none if it does not exist, cannot be read, or the path is refused.
    static std::optional<std::vector<uint8_t>> LoadFileOnDisk(const std::string& shortPath);
};

}  // namespace Veko::Common
