// FileLib: whole-file reads and writes by short path inside the persistent data directory, pictures to
// and from PNG bytes, and downloads. A short path that is empty, absolute or has a ".." part is refused
// and logged. Downloads and the asynchronous file functions run on worker threads; a download reports on
// the main thread, by a routine on the given component, which ends quietly if that component goes first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/render/Sprite.h"

namespace Veko::Common {

// An asynchronous file operation: `task` completes once `Result()` holds the outcome. Copies share it.
template <class T>
struct FileTask {
    Engine::Task task = Engine::Task::Pending();
    std::shared_ptr<T> result = std::make_shared<T>();

    bool IsDone() const { return task.IsDone(); }
    // Read only once IsDone (the worker writes it before completing the task).
    const T& Result() const { return *result; }
    auto operator co_await() const { return task.operator co_await(); }
};

class FileLib {
public:
    // The data directory + "/" + `shortPath`; empty when the path is refused.
    static std::string ConvertShortPathToFullPath(const std::string& shortPath);
    // Writes atomically; false when refused or not written.
    static bool SaveFileOnDisk(const std::string& shortPath, const std::vector<uint8_t>& bytes);
    // The file's bytes; none if it does not exist, cannot be read, or the path is refused.
    static std::optional<std::vector<uint8_t>> LoadFileOnDisk(const std::string& shortPath);
    // As SaveFileOnDisk and LoadFileOnDisk, on one file worker thread: operations run in the order they
    // were asked for, so a load after a save reads what was saved. A refused path completes at once.
    static FileTask<bool> SaveFileOnDiskAsync(const std::string& shortPath, std::vector<uint8_t> bytes);
    static FileTask<std::optional<std::vector<uint8_t>>> LoadFileOnDiskAsync(const std::string& shortPath);

    // The whole texture of picture `sp` as PNG bytes; empty (logged) without a texture or on failure.
    static std::vector<uint8_t> ConvertSpriteToBytes(const Engine::SpritePtr& sp);
    // A new picture of the whole decoded image, pivot at its lower-left corner; null (logged) when the
    // bytes are not an image.
    static Engine::SpritePtr ConvertBytesToSprite(const std::vector<uint8_t>& bytes);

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

    // As DownloadText for an image: completes with (true, the picture, pivot at its lower-left corner),
    // or with (false, null) when the request fails or the body is not an image ("Error: ..." logged).
    static Engine::RoutineHandle DownloadTexture(Engine::Component* mono, const std::string& imageURL,
                                                 Engine::Action<bool, Engine::SpritePtr> onComplete,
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
