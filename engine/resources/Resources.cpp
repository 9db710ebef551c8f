/*
 * Keeps two process-wide tables of named asset factories: one loads on the spot by path, the other
 * by key at the end of a later frame. Both run a factory on first need and share its result from
 * then on. A keyed request becomes a handle in a pending list; a system hooked into the current
 * world completes it, and releasing handles lets the asset go. Nothing here takes a lock, so calls
 * must not overlap between threads.
 */
#include "engine/resources/Resources.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {
struct Entry {
    Resources::Factory factory;
    std::shared_ptr<Asset> loaded;
};
std::unordered_map<std::string, Entry>& Registry() {
    static std::unordered_map<std::string, Entry> registry;
    return registry;
}

struct KeyedEntry {
    Resources::Factory factory;
    std::shared_ptr<Asset> loaded;
    int liveLoads = 0;
};
struct PendingLoad {
    AssetHandle handle;
    uint64_t readyFrame;
    std::function<bool(const std::shared_ptr<Asset>&)> typeCheck;
};
struct LoaderState {
    std::unordered_map<std::string, KeyedEntry> keys;
    std::vector<PendingLoad> pending;
    int latencyFrames = 1;
    uint64_t hookedWorld = 0;  // serial of the world whose frames complete loads
    World::SystemId system = 0;
};
LoaderState& Loader() {
    static LoaderState state;
    return state;
}

void CompleteDueLoads() {
    LoaderState& state = Loader();
    World* world = World::Current();
    if (world == nullptr) return;
    // Due loads leave the pending list before any factory runs, because a factory may itself
    // request a load and grow that list.
    std::vector<PendingLoad> due;
    std::erase_if(state.pending, [&](PendingLoad& p) {
        // With the default latency, a request made while frameCount is 10 has readyFrame 11: it
        // stays at the end of frame 10 and completes at the end of frame 11.
        if (world->Clock().frameCount < p.readyFrame) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (PendingLoad& p : due) {
        AssetLoad& load = *p.handle;
        auto it = state.keys.find(load.key);
        // A load released while it waited still ends as done, but without an asset, a factory run
        // or a place in the count.
        if (it != state.keys.end() && !load.released) {
            KeyedEntry& entry = it->second;
            if (!entry.loaded && entry.factory) {
                entry.loaded = entry.factory();
                if (entry.loaded && entry.loaded->name.empty()) entry.loaded->name = load.key;
            }
            if (entry.loaded && p.typeCheck(entry.loaded)) {
                load.asset = entry.loaded;
                load.succeeded = true;
                entry.liveLoads++;
            }
        }
        load.isDone = true;
    }
}

void HookWorld() {
    LoaderState& state = Loader();
    World* world = World::Current();
    // The serial tells a new world from the one already hooked, so repeated loads do not add a
    // system each.
    if (world == nullptr || state.hookedWorld == world->Serial()) return;
    state.hookedWorld = world->Serial();
    state.system = world->AddSystem(FramePhase::EndOfFrame, CompleteDueLoads);
}
}  // namespace

Node* NodeTemplate::Instantiate(Node* parent) const {
    if (!build_) return nullptr;
    BuildScope scope;
    return build_(parent);
}

void Resources::Register(const std::string& path, Factory factory) {
    Registry()[path] = Entry{std::move(factory), {}};
}

void Resources::RegisterTemplate(const std::string& path, NodeTemplate::Builder builder) {
    Register(path, [path, builder]() {
        auto t = std::make_shared<NodeTemplate>(builder);
        t->name = path;
        return t;
    });
}

void Resources::Unregister(const std::string& path) {
    Registry().erase(path);
}
bool Resources::Has(const std::string& path) {
    return Registry().count(path) != 0;
}
void Resources::Clear() {
    Registry().clear();
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
    auto it = Registry().find(path);
    if (it == Registry().end()) return nullptr;
    // The reference survives a factory that registers more paths, since unordered_map does not
    // move its elements when it grows. A factory that returns null leaves `loaded` empty, so the
    // next load tries again.
    Entry& entry = it->second;
    if (!entry.loaded && entry.factory) {
        entry.loaded = entry.factory();
        if (entry.loaded && entry.loaded->name.empty()) entry.loaded->name = path;
    }
    return entry.loaded;
}

Node* Resources::Instantiate(const std::string& path, Node* parent) {
    auto t = Load<NodeTemplate>(path);
    return t ? t->Instantiate(parent) : nullptr;
}

void AssetLoader::Register(const std::string& key, Resources::Factory factory) {
    Loader().keys[key] = KeyedEntry{std::move(factory), {}, 0};
}

void AssetLoader::Clear() {
    LoaderState& state = Loader();
    state.keys.clear();
    state.pending.clear();
    state.latencyFrames = 1;
    state.hookedWorld = 0;
}

void AssetLoader::SetLatencyFrames(int frames) {
    Loader().latencyFrames = frames < 1 ? 1 : frames;
}

AssetHandle AssetLoader::LoadAsyncChecked(const std::string& key,
                                          std::function<bool(const std::shared_ptr<Asset>&)> typeCheck) {
    auto handle = std::make_shared<AssetLoad>();
    handle->key = key;
    World* world = World::Current();
    // Without a world no frame would complete the load, so it fails at once: done, not succeeded.
    if (world == nullptr) {
        handle->isDone = true;
        return handle;
    }
    HookWorld();
    LoaderState& state = Loader();
    state.pending.push_back({handle, world->Clock().frameCount + static_cast<uint64_t>(state.latencyFrames),
                             std::move(typeCheck)});
    return handle;
}

void AssetLoader::Release(const AssetHandle& handle) {
    if (!handle || handle->released) return;
    handle->released = true;
    // A load that is pending or failed was not counted, so it must not lower the count.
    if (!handle->succeeded) return;
    auto it = Loader().keys.find(handle->key);
    if (it == Loader().keys.end()) return;
    KeyedEntry& entry = it->second;
    // Registering a key again restarts its count at 0, so releasing an older load can bring it to
    // -1; the clamp restores 0.
    if (--entry.liveLoads <= 0) {
        entry.liveLoads = 0;
        entry.loaded.reset();
    }
    handle->asset.reset();
}

int AssetLoader::LiveLoads(const std::string& key) {
    auto it = Loader().keys.find(key);
    return it == Loader().keys.end() ? 0 : it->second.liveLoads;
}

}  // namespace Engine
