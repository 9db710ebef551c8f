#include "engine/platform/Platform.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_platform.h>
#include <SDL2/SDL_stdinc.h>

#include <chrono>
#include <system_error>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
std::filesystem::path& DataDirOverride() {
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
        SDL_free(pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void Platform::SetDataDirectory(std::filesystem::path directory) { DataDirOverride() = std::move(directory); }

double Platform::RealClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

std::string Platform::Name() { return SDL_GetPlatform(); }

}  // namespace Engine
