/*
 * Turns short paths into files in the data directory, and web addresses into text, saved files or
 * pictures. The synchronous file calls work on the caller's thread; the asynchronous ones resolve
 * the path there and queue the disk work on one shared worker. The downloads share one coroutine,
 * Download, which polls its request once a frame and then hands the body to a lambda that shapes
 * it for the caller's callback. Without a component to run on, a download or network wait returns
 * an empty handle and never calls back.
 */
#include "game/framework/FileLib.h"

#include <functional>

#include "engine/render/Texture.h"

#include "engine/platform/Background.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Storage.h"

namespace Veko::Common {

std::string FileLib::ConvertShortPathToFullPath(const std::string& shortPath) {
    // A refusal comes back as an empty string, which DownloadAndSaveVideo tests before it starts a
    // request.
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    return path ? path->string() : std::string();
}

bool FileLib::SaveFileOnDisk(const std::string& shortPath, const std::vector<uint8_t>& bytes) {
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    if (!path) return false;
    // Writes at once on the calling thread, outside the worker's queue, so it has no set order
    // against asynchronous saves still waiting there.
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

namespace {
// The one worker of the asynchronous file operations: they run in the order they were asked for.
Engine::SerialWorker& FileWorker() {
    static Engine::SerialWorker worker;
    return worker;
}
}  // namespace

FileTask<bool> FileLib::SaveFileOnDiskAsync(const std::string& shortPath, std::vector<uint8_t> bytes) {
    FileTask<bool> task;
    // Resolved here, on the caller's thread, so a refusal is logged there and the worker never logs.
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    if (!path) {
        // The result was created as false, so completing without touching it reports the refusal.
        task.task.Complete();
        return task;
    }
    // The lambda owns the path and the moved bytes, and its copy of the task shares the result
    // with the caller's, so the work does not depend on the caller's variables staying alive.
    FileWorker().Post([task, full = *path, data = std::move(bytes)] {
        *task.result = Engine::Storage::WriteFileAtomic(
            full, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        task.task.Complete();
    });
    return task;
}

FileTask<std::optional<std::vector<uint8_t>>> FileLib::LoadFileOnDiskAsync(const std::string& shortPath) {
    FileTask<std::optional<std::vector<uint8_t>>> task;
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    if (!path) {
        task.task.Complete();
        return task;
    }
    // A file that cannot be read leaves the result at its initial nullopt, while one read as empty
    // text gives an engaged but empty vector.
    FileWorker().Post([task, full = *path] {
        if (auto text = Engine::Storage::ReadFile(full))
            *task.result = std::vector<uint8_t>(text->begin(), text->end());
        task.task.Complete();
    });
    return task;
}

std::vector<uint8_t> FileLib::ConvertSpriteToBytes(const Engine::SpritePtr& sp) {
    if (!sp || !sp->texture) {
        Engine::Log::Error("[FileLib] no picture to convert");
        return {};
    }
    // Failed encoding and a missing texture both end as an empty vector, so callers test for
    // emptiness.
    return sp->texture->EncodePng().value_or(std::vector<uint8_t>());
}

Engine::SpritePtr FileLib::ConvertBytesToSprite(const std::vector<uint8_t>& bytes) {
    Engine::TexturePtr texture = Engine::Texture::Decode(bytes, "FileLib/Decoded");
    if (!texture) {
        Engine::Log::Error("[FileLib] the bytes are not an image");
        return nullptr;
    }
    Engine::SpritePtr sprite = Engine::Sprites::FromTexture(std::move(texture), "FileLib/Decoded");
    sprite->pivot = {0, 0};
    return sprite;
}

namespace {
// Lets the worker give up once nobody waits for it any more (the routine was stopped or its host died).
struct CancelOnExit {
    std::shared_ptr<Engine::HttpRequest> request;
    ~CancelOnExit() {
        // Runs when the coroutine frame is destroyed. A finished request is left alone; a frame
        // dropped at its co_await with the transfer still going raises the flag.
        if (!request->done) request->cancel = true;
    }
};
}  // namespace

Engine::Routine FileLib::Download(std::string url, Engine::Action<float> onProgress,
                                  std::function<void(bool ok, std::string& body)> finish) {
    // The guard has to live as long as the coroutine: it holds the shared request, and the
    // reference below points into it.
    CancelOnExit guard{Engine::Http::Get(url)};
    const std::shared_ptr<Engine::HttpRequest>& request = guard.request;
    // At least one frame passes, so completion never runs inside the call that asked, however fast
    // the transfer.
    do {
        if (onProgress) onProgress(request->progress);
        co_await Engine::NextFrame();
    } while (!request->done);
    if (!request->succeeded) Engine::Log::Error("Error: " + request->error);
    finish(request->succeeded, request->body);
}

Engine::RoutineHandle FileLib::DownloadText(Engine::Component* mono, const std::string& URL,
                                            Engine::Action<bool, std::string> onComplete,
                                            Engine::Action<float> onProgress) {
    if (mono == nullptr) return {};
    // The body is moved out of the request rather than copied. Calling finish is Download's last
    // step, so nothing reads the emptied string afterwards.
    return mono->StartRoutine(Download(URL, std::move(onProgress), [onComplete](bool ok, std::string& body) {
        if (onComplete) onComplete(ok, ok ? std::move(body) : std::string());
    }));
}

Engine::RoutineHandle FileLib::DownloadAndSaveVideo(Engine::Component* mono, const std::string& videoURL,
                                                    const std::string& shortPath,
                                                    Engine::Action<bool, std::string> onComplete,
                                                    Engine::Action<float> onProgress) {
    if (mono == nullptr) return {};
    // Checked before the transfer, so a refused path costs no request. Here onComplete runs before
    // this function returns, unlike after a download.
    if (ConvertShortPathToFullPath(shortPath).empty()) {
        if (onComplete) onComplete(false, std::string());
        return {};
    }
    return mono->StartRoutine(
        Download(videoURL, std::move(onProgress), [onComplete, shortPath](bool ok, std::string& body) {
            // When ok is false the save is skipped, so a failed request's body never reaches the
            // file. The write is synchronous and finishes before onComplete is called.
            const bool saved =
                ok && SaveFileOnDisk(shortPath, std::vector<uint8_t>(body.begin(), body.end()));
            if (onComplete) onComplete(saved, saved ? ConvertShortPathToFullPath(shortPath) : std::string());
        }));
}

Engine::RoutineHandle FileLib::DownloadTexture(Engine::Component* mono, const std::string& imageURL,
                                               Engine::Action<bool, Engine::SpritePtr> onComplete,
                                               Engine::Action<float> onProgress) {
    if (mono == nullptr) return {};
    return mono->StartRoutine(
        Download(imageURL, std::move(onProgress), [onComplete](bool ok, std::string& body) {
            // Stays null when the request or the decoding fails, and that alone decides the
            // success flag passed on.
            Engine::SpritePtr sprite;
            if (ok) {
                sprite = ConvertBytesToSprite(std::vector<uint8_t>(body.begin(), body.end()));
                if (!sprite) Engine::Log::Error("Error: the download is not an image");
            }
            if (onComplete) onComplete(sprite != nullptr, sprite);
        }));
}

bool InternetManager::IsInternetAvailable() {
    return Engine::Network::IsReachable();
}

Engine::RoutineHandle InternetManager::WaitInternet(Engine::Component* mono, Engine::Action<> callback) {
    if (mono == nullptr) return {};
    // The callback is a parameter, not a capture: parameters are kept in the coroutine frame,
    // while captures would die with this temporary lambda as soon as the routine had been started.
    return mono->StartRoutine([](Engine::Action<> done) -> Engine::Routine {
        auto online = [] { return IsInternetAvailable(); };
        co_await Engine::Until(online);
        if (done) done();
    }(std::move(callback)));
}

}  // namespace Veko::Common
