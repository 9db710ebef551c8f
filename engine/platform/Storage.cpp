/*
 * Reads and writes whole files with POSIX calls. An atomic write fills a temporary file beside the
 * target, syncs it, renames it over the target and then syncs the directory, so the target holds
 * either the old contents or the new. Each of these calls goes through Step, where a test's hook
 * can make it fail, shorten a write or stop the work after it. The `stop` flag is passed by
 * reference through the helpers; once set, the write returns false with no clean-up, log line or
 * failure count.
 */
#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/platform/Format.h"
#include "engine/platform/Host.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"

namespace Engine {

namespace {
std::atomic<uint64_t> failedWrites{0};

std::string ErrnoText() {
    return std::strerror(errno);
}

Storage::WriteFaultHook& FaultHook() {
    static Storage::WriteFaultHook hook;
    return hook;
}

// Asks the test's hook about `step`; Run without one.
Storage::WriteFault Ask(Storage::WriteStep step) {
    const Storage::WriteFaultHook& hook = FaultHook();
    return hook ? hook(step) : Storage::WriteFault{};
}

using Act = Storage::WriteFault::Act;

// Runs one system call of the write through the seam: a Fail sets errno and returns -1 without the call.
template <class Call>
auto Step(Storage::WriteStep step, bool& stop, Call call) -> decltype(call(Storage::WriteFault{})) {
    const Storage::WriteFault fault = Ask(step);
    if (fault.act == Act::Fail) {
        // Callers read errno after a -1, so an injected failure takes the same path as a real one.
        errno = fault.error;
        return -1;
    }
    auto result = call(fault);
    // Set after the call has run, so its effect on the disk remains, as when a process dies just
    // after it.
    if (fault.act == Act::StopAfter) stop = true;
    return result;
}

// Loops because write may accept fewer bytes than asked. With Short at each step, 10 bytes go out
// as 5, 2, 1, 1 and 1. Empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes, bool& stop) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = Step(Storage::WriteStep::Write, stop, [&](Storage::WriteFault f) {
            const size_t want = bytes.size() - done;
            // A short write takes about half of what is left (at least one byte).
            const size_t take = f.act == Act::Short ? std::max<size_t>(1, want / 2) : want;
            return ::write(fd, bytes.data() + done, take);
        });
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
        // False even when the last byte has gone out; the caller tests `stop` before it looks at
        // the result.
        if (stop) return false;
    }
    return true;
}

// Makes a rename durable: the directory entry itself must reach the disk. False when it cannot.
bool SyncDirectory(const std::filesystem::path& dir, bool& stop) {
    return Step(Storage::WriteStep::DirectorySync, stop, [&](Storage::WriteFault) {
               // A bare file name has an empty parent path, which means the current directory.
               int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
               if (fd < 0) return -1;
               const int synced = ::fsync(fd);
               // close may change errno, so the value from fsync is kept for the caller's message.
               const int saved = errno;
               ::close(fd);
               errno = saved;
               return synced;
           }) == 0;
}
}  // namespace

std::optional<std::filesystem::path> Storage::ResolveInDataDirectory(std::string_view shortPath) {
    const std::filesystem::path relative(shortPath);
    bool refused = shortPath.empty() || relative.is_absolute() || relative.has_root_name() ||
                   relative.has_root_directory();
    // Compares whole path parts: "a..b" passes, while "a/../b" is refused although it would stay
    // inside.
    for (const auto& part : relative) refused = refused || part == "..";
    if (refused) {
        Log::Error(Format("Refused a path outside the data directory: \"{0}\"", shortPath));
        return std::nullopt;
    }
    std::filesystem::path dir = Platform::DataDirectory();
    if (dir.empty()) return std::nullopt;
    return dir / relative;
}

bool Storage::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::string> Storage::ReadFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened, such as one not written yet, gives nullopt without a log line;
    // only a failing read is logged.
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Error(Format("Cannot read {0}: {1}", path.string(), ErrnoText()));
            ::close(fd);
            return std::nullopt;
        }
        // End of file. An empty file therefore gives an empty string, not nullopt.
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool Storage::WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temp = path;
    // Same folder as the target, so the rename stays within one file system and can replace the
    // target in one step.
    temp += ".tmp";
    std::error_code ec;
    // The error is not looked at here: if the folder is still missing, the open below fails and
    // reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    bool stop = false;  // a test stopped the write after a step: nothing more runs
    auto failed = [&](const std::filesystem::path& what, const std::string& why) {
        if (stop) return false;
        Log::Error(Format("Cannot write {0}: {1}", what.string(), why));
        ++failedWrites;
        return false;
    };
    int fd = Step(WriteStep::Open, stop, [&](WriteFault) {
        // O_TRUNC discards whatever an earlier interrupted write left under the temporary name.
        return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    });
    if (fd < 0) return failed(temp, ErrnoText());
    // A stopped write leaves what a killed process leaves: the temporary file as far as it got (the
    // kernel closes the descriptor, which writes nothing to the disk).
    auto abandon = [&] {
        ::close(fd);
        return false;
    };
    if (stop) return abandon();
    bool ok = WriteAll(fd, bytes, stop);
    if (stop) return abandon();
    // Synced before the rename; otherwise a power loss could leave the final name on a file whose
    // data never reached the disk.
    ok = ok && Step(WriteStep::FileSync, stop, [&](WriteFault) { return ::fsync(fd); }) == 0;
    if (stop) return abandon();
    // Taken before the close, which may overwrite errno. The first failure is the one reported.
    std::string why = ok ? "" : ErrnoText();
    // Runs after a failed write too, to release the descriptor. Its own result counts because
    // close can report a delayed write error.
    const bool closed = Step(WriteStep::Close, stop, [&](WriteFault) { return ::close(fd); }) == 0;
    if (!closed && why.empty()) why = ErrnoText();
    if (stop) return false;
    ok = closed && ok;
    if (ok && Step(WriteStep::Rename, stop,
                   [&](WriteFault) { return ::rename(temp.c_str(), path.c_str()); }) != 0) {
        ok = false;
        why = ErrnoText();
    }
    if (stop) return false;
    // The target has not been touched on this path, so removing the temporary file leaves the old
    // contents in place.
    if (!ok) {
        ::unlink(temp.c_str());
        return failed(path, why);
    }
    // By now the rename has happened: a failure here returns false and is counted although the
    // target already holds the new bytes, because they might not survive a power loss.
    if (!SyncDirectory(path.parent_path(), stop)) return failed(path.parent_path(), ErrnoText());
    if (stop) return false;
    Host::Persist();
    return true;
}

void Storage::SetWriteFaultHook(WriteFaultHook hook) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset([] {
            FaultHook() = nullptr;
            // ResetAll forgets its functions after running them, so the next hook must register
            // again.
            registered = false;
        });
    }
    FaultHook() = std::move(hook);
}

uint64_t Storage::FailedWrites() {
    return failedWrites.load();
}

bool Storage::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Error(Format("Cannot move {0} to {1}: {2}", from.string(), to.string(), ErrnoText()));
        return false;
    }
    // Needed only for SyncDirectory's signature. A test's hook is asked about that sync here too.
    bool stop = false;
    SyncDirectory(to.parent_path(), stop);  // the move is done; its durability is best effort here
    return true;
}

}  // namespace Engine
