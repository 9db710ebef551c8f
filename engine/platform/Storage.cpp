#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace Engine {

namespace {
std::atomic<uint64_t> failedWrites{0};

std::string ErrnoText() {
    return std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename durable: the directory entry itself must reach the disk.
void SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

std::optional<std::filesystem::path> Storage::ResolveInDataDirectory(std::string_view shortPath) {
    const std::filesystem::path relative(shortPath);
    bool refused = shortPath.empty() || relative.is_absolute() || relative.has_root_name() ||
                   relative.has_root_directory();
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
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool Storage::WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(Format("Cannot write {0}: {1}", temp.string(), ErrnoText()));
        ++failedWrites;
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    std::string why = ok ? "" : ErrnoText();
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = ErrnoText();
    }
    if (!ok) {
        Log::Error(Format("Cannot write {0}: {1}", path.string(), why));
        ::unlink(temp.c_str());
        ++failedWrites;
        return false;
    }
    SyncDirectory(path.parent_path());
    return true;
}

uint64_t Storage::FailedWrites() {
    return failedWrites.load();
}

bool Storage::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Error(Format("Cannot move {0} to {1}: {2}", from.string(), to.string(), ErrnoText()));
        return false;
    }
    SyncDirectory(to.parent_path());
    return true;
}

}  // namespace Engine
