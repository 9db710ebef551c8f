#include "game/framework/FileLib.h"

#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Storage.h"

namespace Veko::Common {

std::string FileLib::ConvertShortPathToFullPath(const std::string& shortPath) {
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    return path ? path->string() : std::string();
}

bool FileLib::SaveFileOnDisk(const std::string& shortPath, const std::vector<uint8_t>& bytes) {
    auto path = Engine::Storage::ResolveInDataDirectory(shortPath);
    if (!path) return false;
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
// Lets the worker give up once nobody waits for it any more (the routine was stopped or its host died).
struct CancelOnExit {
    std::shared_ptr<Engine::HttpRequest> request;
    ~CancelOnExit() {
        if (!request->done) request->cancel = true;
    }
};
}  // namespace

Engine::Routine FileLib::Download(std::string url, Engine::Action<float> onProgress,
                                  std::function<void(bool ok, std::string& body)> finish) {
    CancelOnExit guard{Engine::Http::Get(url)};
    const std::shared_ptr<Engine::HttpRequest>& request = guard.request;
    while (!request->done) {
        if (onProgress) onProgress(request->progress);
        co_await Engine::NextFrame();
    }
    if (!request->succeeded) Engine::Log::Error("Error: " + request->error);
    finish(request->succeeded, request->body);
}

Engine::RoutineHandle FileLib::DownloadText(Engine::Component* mono, const std::string& URL,
                                            Engine::Action<bool, std::string> onComplete,
                                            Engine::Action<float> onProgress) {
    if (mono == nullptr) return {};
    return mono->StartRoutine(Download(URL, std::move(onProgress), [onComplete](bool ok, std::string& body) {
        if (onComplete) onComplete(ok, ok ? std::move(body) : std::string());
    }));
}

Engine::RoutineHandle FileLib::DownloadAndSaveVideo(Engine::Component* mono, const std::string& videoURL,
                                                    const std::string& shortPath,
                                                    Engine::Action<bool, std::string> onComplete,
                                                    Engine::Action<float> onProgress) {
    if (mono == nullptr) return {};
    if (ConvertShortPathToFullPath(shortPath).empty()) {
        if (onComplete) onComplete(false, std::string());
        return {};
    }
    return mono->StartRoutine(
        Download(videoURL, std::move(onProgress), [onComplete, shortPath](bool ok, std::string& body) {
            const bool saved =
                ok && SaveFileOnDisk(shortPath, std::vector<uint8_t>(body.begin(), body.end()));
            if (onComplete) onComplete(saved, saved ? ConvertShortPathToFullPath(shortPath) : std::string());
        }));
}

bool InternetManager::IsInternetAvailable() {
    return Engine::Network::IsReachable();
}

Engine::RoutineHandle InternetManager::WaitInternet(Engine::Component* mono, Engine::Action<> callback) {
    if (mono == nullptr) return {};
    return mono->StartRoutine([](Engine::Action<> done) -> Engine::Routine {
        auto online = [] { return IsInternetAvailable(); };
        co_await Engine::Until(online);
        if (done) done();
    }(std::move(callback)));
}

}  // namespace Veko::Common
