// FileLib: whole-file reads and writes by short path inside the persistent data directory, and
// downloads. A short path that is empty, absolute or has a ".." part is refused and logged. A download
// runs on a worker thread; its progress and completion are reported on the main thread, by a routine on
// the given component, which ends quietly (no completion) if that component goes first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Veko::Common {

class FileLib {
public:
    // The data directory + "/" + `shortPath`; empty when the path is refused.
    static std::string ConvertShortPathToFullPath(const std::string& shortPath);
    // Writes atomically; false when refused or not written.
    static bool SaveFileOnDisk(const std::string& shortPath, const std::vector<uint8_t>& bytes);
    // The file's bytes; none if it does not exist, cannot be read, or the path is refused.
    static std::optional<std::vector<uint8_t>> LoadFileOnDisk(const std::string& shortPath);

    // GET `URL`: onProgress (0..1) each frame until done, then onComplete(true, body), or on failure
    // (transport error or HTTP status 400 and above) "Error: <why>" is logged and onComplete(false, "").
    static Engine::RoutineHandle DownloadText(Engine::Component* mono, const std::string& URL,
                                              Engine::Action<bool, std::string> onComplete,
                                              Engine::Action<float> onProgress = nullptr);
    // As DownloadText, then saves the bytes at `shortPath` and completes with (true, full path); a path
    // that is refused or a file that cannot be written completes with (false, "").
    static Engine::RoutineHandle DownloadAndSaveVideo(Engine::Component* mono, const std::string& videoURL,
                                                      const std::string& shortPath,
                                                      Engine::Action<bool, std::string> onComplete,
                                                      Engine::Action<float> onProgress = nullptr);

private:
    static Engine::Routine Download(std::string url, Engine::Action<float> onProgress,
                                    std::function<void(bool ok, std::string& body)> finish);
};

// Whether the device can reach a network, and a wait for it.
class InternetManager {
public:
    static bool IsInternetAvailable();
    // Calls `callback` on the first frame the network is reachable (at once if it is), from a routine
    // on `mono`.
    static Engine::RoutineHandle WaitInternet(Engine::Component* mono, Engine::Action<> callback);
};

}  // namespace Veko::Common
