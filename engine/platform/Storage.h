// File access for the game: paths confined to the persistent data directory, whole-file reads, and
// atomic writes (a crash or power cut leaves the old file or the new one, never a torn one).
// Every failure is logged and reported through the return value; failed writes are also counted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Storage {
public:
    // The system calls of an atomic write, in the order it makes them; Write comes once per write call.
    enum class WriteStep { Open, Write, FileSync, Close, Rename, DirectorySync };
    // What a test makes of one step: let it run, fail it with `error` as the system would, stop the write
    // right after the step as a killed process would (nothing more runs, nothing is cleaned up), or, for
    // a Write, let the system take only part of the bytes.
    struct WriteFault {
        enum class Act { Run, Fail, StopAfter, Short };
        Act act = Act::Run;
        int error = 0;  // for Fail: ENOSPC, EIO, ...
    };
    using WriteFaultHook = std::function<WriteFault(WriteStep step)>;
    // The seam tests set (nullptr: none, also after each test's process-state reset).
    static void SetWriteFaultHook(WriteFaultHook hook);

    // `shortPath` joined to the data directory. Refused (logged, nullopt) when it is empty, absolute,
    // or has a ".." part: a short path must not be able to reach outside the data directory.
    static std::optional<std::filesystem::path> ResolveInDataDirectory(std::string_view shortPath);

    static bool Exists(const std::filesystem::path& path);
    // The whole file; nullopt if it does not exist or cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);
    // Writes `bytes` to "<path>.tmp" beside the target, flushes it to the disk, renames it over the
    // target and flushes the directory entry. False (logged) when any of these fails: before the rename
    // the target is untouched; a failed flush of the directory leaves the new file in place but not
    // known to be on the disk, which counts as a failure too.
    static bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
    // Moves `from` to `to`, replacing `to`.
    static bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);

    // How many atomic writes have failed in this process, so a run can end by saying it lost data.
    static uint64_t FailedWrites();
};

}  // namespace Engine
