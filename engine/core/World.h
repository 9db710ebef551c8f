// The world: every scene, node and component of a run, the frame loop that drives them, the routine
// scheduler, the clock, deferred destruction and scene loading. One world is current at a time; the
// static helpers below (Destroy, Instantiate, FindObjectOfType, ...) act on it.
//
// One frame (Step):
//   Input systems -> fixed steps (0.02 s of scaled time each, as many as have accrued) -> Start of
//   components enabled since the last frame -> Update -> routines waiting on a frame, time or condition
//   -> Tween systems -> LateUpdate -> Draw systems -> EndOfFrame routines and systems -> deferred
//   destruction -> pending scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace Engine {

class World;

class Scene {
public:
    const std::string& Name() const { return name_; }
    bool IsPersistent() const { return persistent_; }
    size_t RootCount() const { return roots_.size(); }
    Node* GetRoot(size_t index) const { return roots_[index].get(); }
    std::vector<Node*> Roots() const;  // roots not yet destroyed

private:
    friend class World;
    friend class Node;
    std::string name_;
    bool persistent_ = false;
    std::vector<std::unique_ptr<Node>> roots_;
};

// The progress of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;  // 0 .. 1
};

// Points of the frame where engine modules hook in (input, tweens, drawing, end of frame).
enum class FramePhase { Input, Tweens, Draw, EndOfFrame };

struct WorldConfig {
    bool headless = true;
    float fixedFrameTime = 1.0f / 60.0f;  // headless: the duration of every frame, seconds
};

using SceneBuilder = std::function<void(Scene& scene)>;

class World {
public:
    explicit World(WorldConfig config = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();  // destroys every node (OnDisable, OnDestroy), then clears the current world

    static World* Current();
    // A number no other world of this process has had (addresses may repeat, serials do not).
    uint64_t Serial() const { return serial_; }

    const WorldConfig& Config() const { return config_; }
    TimeState& Clock() { return time_; }
    const TimeState& Clock() const { return time_; }
    RoutineScheduler& Routines() { return routines_; }

    // Runs one frame. Headless worlds ignore `realDeltaSeconds` and use the fixed frame time.
    void Step(double realDeltaSeconds = 0);
    // Headless convenience: runs frames until `seconds` of unscaled time have passed (at least one).
    void RunFor(double seconds);
    void RunFrames(int frames);

    // ---- systems
    using SystemId = uint64_t;
    SystemId AddSystem(FramePhase phase, std::function<void()> callback);
    void RemoveSystem(SystemId id);

    // ---- objects
    Node* CreateNode(std::string name, Node* parent);
    // Marks the object destroyed now (every Ref reads absent); notifications and freeing follow at the
    // end of the frame. Destroying a node destroys its subtree.
    void Destroy(Object* object);
    // Destroys now: OnDisable and OnDestroy run before this returns; memory is freed at the end of frame.
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(Node* node);  // acts on the node's root

    // Copies a live node: its subtree, components and their current fields. Refs inside the copied tree
    // that point into the original tree point to the copy. The copy is named "<name>(Clone)".
    Node* Instantiate(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);

    // Defers Awake and OnEnable of components created while a build is open, so that builder code can
    // set their fields first; the outermost EndBuild runs them in creation order.
    void BeginBuild();
    void EndBuild();

    // ---- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder, double simulatedLoadSeconds = 0);
    bool HasScene(const std::string& name) const;
    // Replaces every scene but the persistent one at the end of this frame.
    void LoadScene(const std::string& name);
    // As LoadScene, but the returned operation reports done once the scene is in place (at the earliest
    // at the end of the next frame, or after the scene's simulated load time).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene* ActiveScene() const { return activeScene_; }
    Scene* PersistentScene() const { return persistentScene_.get(); }
    std::vector<Scene*> LoadedScenes() const;  // the active scenes, then the persistent one
    using SceneLoadedListener = std::function<void(Scene&)>;
    uint64_t AddSceneLoadedListener(SceneLoadedListener listener);
    void RemoveSceneLoadedListener(uint64_t id);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Counts changes to what is in the tree and what of it is live: nodes created, destroyed, moved,
    // re-ordered or (de)activated, components added, destroyed, enabled or disabled. Caches of what the
    // tree holds (the presentation's canvases and drawables) rebuild when it moves.
    uint64_t StructureVersion() const { return structureVersion_; }
    void TouchStructure() { ++structureVersion_; }

    // ---- application
    void SetPaused(bool paused);  // OnApplicationPause to every live component
    void Quit();                  // OnApplicationQuit to every live component; QuitRequested() turns true
    bool QuitRequested() const { return quitRequested_; }

    // Internal: used by Node and Component.
    void RefreshComponent(Component& component);
    void OnNodeDeactivated(Node& node);
    Scene* SceneForNewRoot();

private:
    friend class Node;
    friend class Component;

    struct System {
        SystemId id;
        FramePhase phase;
        std::function<void()> callback;
    };
    struct SceneEntry {
        SceneBuilder builder;
        double loadSeconds = 0;
    };
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;  // null for a synchronous load
        double readyAt = 0;                         // unscaled time
        uint64_t readyFrame = 0;
    };

    void RunSystems(FramePhase phase);
    void FixedUpdates();
    void StartPass();
    void UpdatePass();
    void LateUpdatePass();
    void FlushDestroyed();
    void ProcessSceneLoads();
    void PerformSceneLoad(const std::string& name);
    void MarkSubtreeDestroyed(Node& node);
    void NotifyDestroy(Node& node);
    void NotifyDestroy(Component& component);
    std::unique_ptr<Node> Detach(Node& node);
    std::unique_ptr<Component> DetachComponent(Component& component);
    void DestroyNow(Object* object);
    void Register(Component& component);
    Node* CloneTree(const Node& original, Node* parent, detail::CloneContext& context);
    template <class F>
    void ForEachComponent(F&& f);

    WorldConfig config_;
    uint64_t serial_;
    TimeState time_;
    RoutineScheduler routines_;
    std::vector<System> systems_;
    SystemId nextSystemId_ = 1;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistentScene_;
    Scene* activeScene_ = nullptr;
    std::unordered_map<std::string, SceneEntry> sceneRegistry_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<uint64_t, SceneLoadedListener>> sceneLoadedListeners_;
    uint64_t nextListenerId_ = 1;

    std::vector<Component*> ticking_;  // awoken components in creation order; null where destroyed
    // Per entry of ticking_: 1 while it is started, enabled and alive, so the passes skip the rest
    // without reading them (most components of a scene sit in hidden screens and templates).
    std::vector<uint8_t> live_;
    void MarkLive(const Component& c);
    size_t tickingHoles_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Object*> destroyQueue_;  // marked this frame; memory lives to the end of the frame
    std::vector<std::unique_ptr<Node>> graveyardNodes_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::vector<Component*> buildPending_;
    int buildDepth_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t structureVersion_ = 1;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

// ---- static helpers on the current world

void Destroy(Object* object);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(Node* node);
Node* Instantiate(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    World* w = World::Current();
    return w ? w->FindObjectOfType<T>(includeInactive) : nullptr;
}

// Opens a build for the lifetime of the guard (see World::BeginBuild).
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    World* world_;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Scene* scene : LoadedScenes()) {
        for (const auto& root : scene->roots_) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* scene : LoadedScenes()) {
        for (const auto& root : scene->roots_) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    return out;
}

}  // namespace Engine
