// File access for the game: paths confined to the persistent data directory, whole-file reads, and
// atomic writes (a crash or power cut leaves the old file or the new one, never a torn one).
// Every failure is logged and reported through the return value; failed writes are also counted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Storage {
public:
    // `shortPath` joined to the data directory. Refused (logged, nullopt) when it is empty, absolute,
    // or has a ".." part: a short path must not be able to reach outside the data directory.
    static std::optional<std::filesystem::path> ResolveInDataDirectory(std::string_view shortPath);

    static bool Exists(const std::filesystem::path& path);
    // The whole file; nullopt if it does not exist or cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);
    // Writes `bytes` to "<path>.tmp" beside the target, flushes it to the disk, renames it over the
    // target and flushes the directory entry. The target is untouched when this returns false.
    static bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
    // Moves `from` to `to`, replacing `to`.
    static bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);

    // How many atomic writes have failed in this process, so a run can end by saying it lost data.
    static uint64_t FailedWrites();
};

}  // namespace Engine
