// The browser build's host: frames handed to the browser's display refresh, the browser's online state,
// downloads through the browser's fetch, and the data directory flushed to the browser's persistent
// storage (the page mounts it and loads it before the game starts).
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/platform/Host.h"
#include "engine/platform/Network.h"

namespace Engine {

namespace {
struct Frames {
    std::function<bool()> frame;
    std::function<void()> last;
};
Frames& Loop() {
    static Frames frames;
    return frames;
}
void Tick() {
    Frames& loop = Loop();
    if (loop.frame()) return;
    emscripten_cancel_main_loop();
    if (loop.last) loop.last();
}
}  // namespace

void Host::RunFrames(const std::function<bool()>& frame, const std::function<void()>& last) {
    Loop() = {frame, last};
    // 0: at the browser's refresh rate; true: this call does not return, and the caller's stack (what
    // `frame` reads) is kept.
    emscripten_set_main_loop(Tick, 0, true);
}

bool Host::PacesFrames() {
    return true;
}

bool Host::NetworkUp() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

void Host::Persist() {
    // One flush at a time; a save during a flush asks for one more after it. Module.persisted counts the
    // flushes that completed, for the page and its checks.
    EM_ASM({
        var s = Module.persistence || (Module.persistence = {busy : false, again : false});
        if (s.busy) {
            s.again = true;
            return;
        }
        var flush = function() {
            s.busy = true;
            s.again = false;
            FS.syncfs(
                false, function(err) {
                    s.busy = false;
                    if (err)
                        console.error("Saving to the browser's storage failed: " + err);
                    else
                        Module.persisted = (Module.persisted || 0) + 1;
                    if (s.again) flush();
                });
        };
        flush();
    });
}

namespace {
// The request's share, held from the start of the fetch until it ends.
using Holder = std::shared_ptr<HttpRequest>;

void Finish(emscripten_fetch_t* fetch, bool succeeded, std::string error) {
    auto* holder = static_cast<Holder*>(fetch->userData);
    fetch->userData = nullptr;
    HttpRequest& request = **holder;
    request.status = fetch->status;
    request.succeeded = succeeded;
    if (succeeded) {
        request.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        request.progress = 1;
    } else {
        request.error = std::move(error);
    }
    request.done = true;
    delete holder;
}

void OnSuccess(emscripten_fetch_t* fetch) {
    if (fetch->userData != nullptr) Finish(fetch, true, {});
    emscripten_fetch_close(fetch);
}

void OnError(emscripten_fetch_t* fetch) {
    if (fetch->userData == nullptr) return;  // closed by a cancel: already finished
    const std::string why = fetch->status == 0 ? std::string("the request did not reach the server")
                                               : "HTTP " + std::to_string(fetch->status);
    Finish(fetch, false, why);
    emscripten_fetch_close(fetch);
}

void OnProgress(emscripten_fetch_t* fetch) {
    if (fetch->userData == nullptr) return;
    HttpRequest& request = **static_cast<Holder*>(fetch->userData);
    if (request.cancel) {
        Finish(fetch, false, "cancelled");
        emscripten_fetch_close(fetch);
        return;
    }
    if (fetch->totalBytes > 0)
        request.progress = static_cast<float>(static_cast<double>(fetch->dataOffset + fetch->numBytes) /
                                              static_cast<double>(fetch->totalBytes));
}
}  // namespace

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.userData = new Holder(request);
    emscripten_fetch(&attr, url.c_str());
    return request;
}

}  // namespace Engine
