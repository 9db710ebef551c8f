// Platform queries that game code must not make directly: the persistent data directory and real time.
// Tests and command-line flags override both.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class Platform {
public:
    // The per-application directory that survives restarts (SDL's preference path unless overridden).
    // Created on first use. Empty if no directory could be had.
    static std::filesystem::path DataDirectory();
    static void SetDataDirectory(std::filesystem::path directory);  // --data-dir and tests

    // The folder of art, sound and skeleton files: the first of SetAssetsDirectory, the RT_ASSETS
    // environment variable, "assets" next to the executable, "assets" in the source tree.
    static std::filesystem::path AssetsDirectory();
    static void SetAssetsDirectory(std::filesystem::path directory);

    // Seconds of real time since the process started, from the platform's monotonic clock.
    static double RealClockSeconds();

    // The operating system's name as SDL gives it ("Linux", "Windows", "Android", "iOS", ...).
    static std::string Name();
};

}  // namespace Engine
