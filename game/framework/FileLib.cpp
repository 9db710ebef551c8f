#include "game/framework/FileLib.h"

#include "engine/platform/Storage.h"

namespace Veko::Common {

std::string FileLib::ConvertShortPathToFullPath(const std::string& shortPath) {
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    return path ? path->string() : std::string();
}

bool FileLib::SaveFileOnDisk(const std::string& shortPath, const std::vector<uint8_t>& bytes) {
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    if (!path) return false;
    return Engine::Storage::WriteFileAtomic(
        *path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> FileLib::LoadFileOnDisk(const std::string& shortPath) {
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    if (!path) return std::nullopt;
    auto text = Engine::Storage::ReadFile(*path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

}  // namespace Veko::Common
