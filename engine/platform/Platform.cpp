/*
 * Locates the data and assets directories and reads the process clock. Each directory has a static
 * path that its setter writes and its getter checks first. The data directory found through SDL is
 * stored in that same path, so SDL is asked once, while the assets search runs again on each call
 * until a path is set.
 */
#include "engine/platform/Platform.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_platform.h>
#include <SDL2/SDL_stdinc.h>

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
std::filesystem::path& DataDirOverride() {
    static std::filesystem::path path;
    return path;
}
std::filesystem::path& AssetsDirOverride() {
    static std::filesystem::path path;
    return path;
}
const auto kProcessStart = std::chrono::steady_clock::now();
}  // namespace

std::filesystem::path Platform::DataDirectory() {
    std::filesystem::path& dir = DataDirOverride();
    if (dir.empty()) {
        char* pref = SDL_GetPrefPath("Veko", "RudeTobbin");
        if (pref == nullptr) {
            Log::Error("No data directory available");
            return {};
        }
        dir = pref;
        // SDL allocated this string and the path has copied it, so it is released here.
        SDL_free(pref);
    }
    // Runs on each call, so a directory deleted meanwhile is made again. A failure is not
    // reported: the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void Platform::SetDataDirectory(std::filesystem::path directory) {
    DataDirOverride() = std::move(directory);
}

std::filesystem::path Platform::AssetsDirectory() {
    if (!AssetsDirOverride().empty()) return AssetsDirOverride();
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("RT_ASSETS"); env != nullptr && *env != '\0') return env;
    std::error_code ec;
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path nearExe = std::filesystem::path(base) / "assets";
        SDL_free(base);
        // Falls through to the source tree when no such folder exists; the error code keeps a
        // failed check from throwing.
        if (std::filesystem::is_directory(nearExe, ec)) return nearExe;
    }
    return std::filesystem::path(RT_SOURCE_DIR) / "assets";
}

void Platform::SetAssetsDirectory(std::filesystem::path directory) {
    AssetsDirOverride() = std::move(directory);
}

double Platform::RealClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

std::string Platform::Name() {
    return SDL_GetPlatform();
}

}  // namespace Engine
