/*
 * Runs a world: one Step advances the clock, then runs input, fixed, start, update, tween,
 * late-update and draw work, and ends by freeing destroyed objects and loading scenes. Nodes are
 * owned by a scene's root list or by their parent, while components also hold a slot in two
 * parallel tick lists that the update passes walk by index. Activation goes through
 * RefreshComponent, which an open build postpones. Destruction marks first, notifies next, and
 * parks the memory in graveyards until FlushDestroyed, so raw pointers held during a frame stay
 * readable. The static helpers at the end forward to the current world.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {
World* gCurrent = nullptr;
// Kept per process, not per world: a new world inherits the last value set.
bool gMultiTouch = false;
}  // namespace

// A destroyed root stays in roots_ until it is detached, usually at the end of the frame, so it is
// filtered out here.
std::vector<Node*> Scene::Roots() const {
    std::vector<Node*> out;
    for (const auto& r : roots_) {
        if (!r->IsDestroyed()) out.push_back(r.get());
    }
    return out;
}

// The new world becomes current at once. An unnamed-by-caller scene is made active from the start,
// so that CreateNode has a place for roots before any scene is loaded.
World::World(WorldConfig config) : config_(config) {
    static uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    if (gCurrent != nullptr) Log::Warning("A second world was created; it replaces the current one");
    gCurrent = this;
    persistentScene_ = std::make_unique<Scene>();
    persistentScene_->name_ = "DontDestroyOnLoad";
    persistentScene_->persistent_ = true;
    auto first = std::make_unique<Scene>();
    first->name_ = "Untitled";
    activeScene_ = first.get();
    scenes_.push_back(std::move(first));
}

World::~World() {
    tearingDown_ = true;
    // Destroy scene by scene, the persistent one last. A notification may create nodes (a manager asked
    // for during shutdown): a few passes catch those; whatever is left is freed without notifications.
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        // Collected anew on each pass, with the persistent scene at the end so that its nodes
        // outlive the others.
        std::vector<Scene*> all;
        for (auto& s : scenes_) all.push_back(s.get());
        all.push_back(persistentScene_.get());
        for (Scene* scene : all) {
            while (!scene->roots_.empty()) {
                any = true;
                Node* root = scene->roots_.back().get();
                // The whole subtree is marked before the first notification, so OnDisable and
                // OnDestroy already see its other members as destroyed.
                MarkSubtreeDestroyed(*root);
                DestroyNow(root);
            }
        }
        FlushDestroyed();
        if (!any) break;
    }
    routines_.StopAll();
    routines_.Sweep();
    graveyardNodes_.clear();
    graveyardComponents_.clear();
    // Another world may have become current since; its pointer must survive this one's end.
    if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() {
    return gCurrent;
}

// ---- frame loop

void World::Step(double realDeltaSeconds) {
    assert(buildDepth_ == 0 && "a build scope must not span frames");
    // Stepping makes this world current, so the static helpers called from its callbacks act on
    // it.
    gCurrent = this;
    double unscaled = config_.headless
                          ? config_.fixedFrameTime
                          : std::min(realDeltaSeconds, static_cast<double>(time_.maximumDeltaTime));
    if (unscaled < 0) unscaled = 0;
    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(unscaled);
    time_.deltaTime = static_cast<float>(unscaled * time_.timeScale);
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
    time_.realtime += config_.headless ? unscaled : realDeltaSeconds;

    RunSystems(FramePhase::Input);
    FixedUpdates();
    StartPass();
    UpdatePass();
    routines_.ResumeUpdateWaits();
    RunSystems(FramePhase::Tweens);
    LateUpdatePass();
    RunSystems(FramePhase::Draw);
    routines_.ResumeEndOfFrameWaits();
    RunSystems(FramePhase::EndOfFrame);
    routines_.Sweep();
    // Destruction comes after the last callbacks of the frame, when no pass is walking the tick
    // lists, and before scene loads, which tear down trees of their own.
    FlushDestroyed();
    ProcessSceneLoads();
}

// Counts unscaled time, so the time scale does not change the number of frames. At 1/60 s per
// frame, 0.05 s takes three frames; the small tolerance keeps rounding from adding a fourth.
void World::RunFor(double seconds) {
    const double end = time_.unscaledTime + seconds;
    do {
        Step(config_.fixedFrameTime);
    } while (time_.unscaledTime + 1e-9 < end && !quitRequested_);
}

void World::RunFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(config_.fixedFrameTime);
}

World::SystemId World::AddSystem(FramePhase phase, std::function<void()> callback) {
    SystemId id = nextSystemId_++;
    systems_.push_back({id, phase, std::move(callback)});
    return id;
}

// Empties the callback but keeps the entry, because RunSystems may be walking the list by index at
// this moment; it erases the empty entries when its loop is done.
void World::RemoveSystem(SystemId id) {
    for (auto& s : systems_) {
        if (s.id == id) s.callback = nullptr;
    }
}

void World::RunSystems(FramePhase phase) {
    // The count is taken up front: a system added by a callback for this same phase first runs in
    // the next frame.
    const size_t count = systems_.size();
    for (size_t i = 0; i < count; ++i) {
        if (systems_[i].phase == phase && systems_[i].callback) {
            auto callback = systems_[i].callback;  // the system may remove itself
            callback();
        }
    }
    std::erase_if(systems_, [](const System& s) { return !s.callback; });
}

// Spends the scaled time saved up in fixedAccumulator_ in steps of equal length and carries the
// rest over. At 1/60 s per frame and 0.02 s per step, the first frame runs no step and keeps
// 0.0167; the second reaches 0.0333, runs one and keeps 0.0133. Six frames make five steps.
void World::FixedUpdates() {
    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    if (step <= 0) return;
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        // Read again for each step, so components registered during one step are within range for
        // the next. Indexing, unlike iterators, survives growth of the lists inside a callback.
        const size_t count = ticking_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!live_[i]) continue;
            Component* c = ticking_[i];
            if (c != nullptr && c->started_ && c->enableNotified_ && !c->IsDestroyed()) c->FixedUpdate();
        }
    }
}

// Calls Start once per component, before its first Update. The queue is swapped out first, so
// components enabled by a Start wait for the next frame's pass.
void World::StartPass() {
    std::vector<Component*> queue;
    queue.swap(startQueue_);
    for (Component* c : queue) {
        c->startQueued_ = false;
        // A component disabled before its Start is dropped here; with startQueued_ cleared,
        // RefreshComponent queues it again when it is next enabled. Reading a destroyed one is
        // fine, as its memory lasts until FlushDestroyed.
        if (c->IsDestroyed() || c->started_ || !c->enableNotified_) continue;
        c->started_ = true;
        MarkLive(*c);
        c->Start();
    }
}

// Components registered during the pass lie beyond count and wait. The live_ check skips idle
// entries cheaply; the full check after it reads the component's own state, which callbacks may
// have changed.
void World::UpdatePass() {
    const size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!live_[i]) continue;
        Component* c = ticking_[i];
        if (c != nullptr && c->started_ && c->enableNotified_ && !c->IsDestroyed()) c->Update();
    }
}

void World::LateUpdatePass() {
    const size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!live_[i]) continue;
        Component* c = ticking_[i];
        if (c != nullptr && c->started_ && c->enableNotified_ && !c->IsDestroyed()) c->LateUpdate();
    }
}

// ---- component state

void World::Register(Component& c) {
    c.tickIndex_ = static_cast<int64_t>(ticking_.size());
    ticking_.push_back(&c);
    live_.push_back(0);
}

// Must be called after each change to started_ or enableNotified_, or the passes would go by an
// outdated flag. A component without a slot is left alone.
void World::MarkLive(const Component& c) {
    if (c.tickIndex_ >= 0)
        live_[static_cast<size_t>(c.tickIndex_)] = c.started_ && c.enableNotified_ && !c.IsDestroyed();
}

// Brings a component in line with its enabled flag and its node's activity, sending just the
// notifications that are still due: OnDisable, or Awake and then OnEnable. Repeated calls are
// harmless because awoken_ and enableNotified_ record what was sent, and each is set before its
// callback so that a nested call does not send it twice.
void World::RefreshComponent(Component& c) {
    if (c.IsDestroyed()) return;
    Node* node = c.node_;
    bool shouldBeEnabled = c.enabled_ && node->activeInHierarchy_;
    if (!shouldBeEnabled) {
        if (c.enableNotified_) {
            c.enableNotified_ = false;
            MarkLive(c);
            c.OnDisable();
        }
        // A disabled component on an active node is still awoken.
        if (!node->activeInHierarchy_ || c.awoken_) return;
    }
    // While a build is open nothing is awoken. EndBuild calls this method again, and it then
    // judges the state the builder left behind.
    if (buildDepth_ > 0) {
        buildPending_.push_back(&c);
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        Register(c);
        c.Awake();
        if (c.IsDestroyed()) return;
        // Awake may have switched the component or its node off, so the answer from before the
        // call no longer counts.
        shouldBeEnabled = c.enabled_ && node->activeInHierarchy_;
    }
    if (shouldBeEnabled && !c.enableNotified_) {
        c.enableNotified_ = true;
        MarkLive(c);
        // startQueued_ keeps a component that is switched off and on again before its Start from
        // being queued twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        c.OnEnable();
    }
}

// Stops the routines of the node's own components. RefreshComponent does not do this for a
// component that is merely disabled, so deactivating a node goes further than disabling what is on
// it.
void World::OnNodeDeactivated(Node& node) {
    for (auto& c : node.components_) {
        if (c->hostsRoutines_) routines_.StopAllOf(c.get());
    }
}

void World::BeginBuild() {
    ++buildDepth_;
}

// An inner close just lowers the depth; the outermost one runs the postponed refreshes. A call
// without an open build does nothing.
void World::EndBuild() {
    if (buildDepth_ <= 0) return;
    if (--buildDepth_ > 0) return;
    // Components created by the notifications below are handled at once (the build is closed).
    std::vector<Component*> pending;
    pending.swap(buildPending_);
    for (Component* c : pending) {
        if (!c->IsDestroyed()) RefreshComponent(*c);
    }
}

// Remembers the world it opened, so the destructor closes the build on that same world even if
// another has become current.
BuildScope::BuildScope() : world_(World::Current()) {
    if (world_) world_->BeginBuild();
}
BuildScope::~BuildScope() {
    if (world_) world_->EndBuild();
}

// ---- nodes

Scene* World::SceneForNewRoot() {
    return activeScene_;
}

// Sets either parent_ or scene_, never both: a root knows its scene, a child finds it through its
// root. Both being null is how the destroy methods recognize a detached node.
Node* World::CreateNode(std::string name, Node* parent) {
    auto owned = std::unique_ptr<Node>(new Node());
    Node* node = owned.get();
    node->name = std::move(name);
    node->world_ = this;
    if (parent != nullptr) {
        node->parent_ = parent;
        node->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene* scene = SceneForNewRoot();
        node->scene_ = scene;
        node->activeInHierarchy_ = true;
        scene->roots_.push_back(std::move(owned));
    }
    node->TouchTransform();
    TouchStructure();
    return node;
}

// Moves the whole tree that holds the node, not just the node, into the persistent scene, whose
// roots PerformSceneLoad does not touch.
void World::DontDestroyOnLoad(Node* node) {
    if (node == nullptr || node->IsDestroyed()) return;
    Node* root = node->Root();
    Scene* scene = root->scene_;
    if (scene == nullptr || scene->persistent_) return;
    auto it = std::find_if(scene->roots_.begin(), scene->roots_.end(),
                           [root](const auto& p) { return p.get() == root; });
    if (it == scene->roots_.end()) return;
    persistentScene_->roots_.push_back(std::move(*it));
    scene->roots_.erase(it);
    root->scene_ = persistentScene_.get();
    TouchStructure();
}

// Marks without notifying or freeing; DestroyNow does that later. Components and children are
// marked along with the node so that none of them still counts as alive.
void World::MarkSubtreeDestroyed(Node& node) {
    TouchStructure();
    node.pendingDestroy_ = true;
    node.MarkDestroyed();
    for (auto& c : node.components_) c->MarkDestroyed();
    for (auto& child : node.children_) MarkSubtreeDestroyed(*child);
}

void World::Destroy(Object* object) {
    // An object already marked is not queued again, which also covers a child whose parent was
    // destroyed earlier in the frame.
    if (object == nullptr || object->IsDestroyed()) return;
    if (auto* node = dynamic_cast<Node*>(object)) {
        MarkSubtreeDestroyed(*node);
    } else {
        object->MarkDestroyed();
        TouchStructure();
    }
    destroyQueue_.push_back(object);
}

// Does not stop at objects that are merely marked: one that Destroy queued earlier this frame can
// still be brought forward. Its queue entry stays valid, since the graveyards are emptied after
// the queue has been worked off.
void World::DestroyImmediate(Object* object) {
    if (object == nullptr) return;
    if (auto* node = dynamic_cast<Node*>(object)) {
        if (node->parent_ == nullptr && node->scene_ == nullptr) return;  // already detached
        MarkSubtreeDestroyed(*node);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        if (component->destroyNotified_) return;
        component->MarkDestroyed();
        TouchStructure();
    }
    DestroyNow(object);
}

// Sends the last notifications, at most once per component: OnDisable if it was enabled, then
// OnDestroy if it was ever awoken. A component that never awoke goes silently.
void World::NotifyDestroy(Component& c) {
    if (c.destroyNotified_) return;
    c.destroyNotified_ = true;
    if (c.hostsRoutines_) routines_.StopAllOf(&c);
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        MarkLive(c);
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    if (c.tickIndex_ >= 0) {
        live_[static_cast<size_t>(c.tickIndex_)] = 0;
        // The slot is emptied rather than erased, because a pass may be walking the list and
        // erasing would shift the entries behind it.
        ticking_[static_cast<size_t>(c.tickIndex_)] = nullptr;
        c.tickIndex_ = -1;
        ++tickingHoles_;
    }
    if (c.startQueued_) {
        // The start queue is next read in a later pass, when this component's memory may already
        // be freed.
        std::erase(startQueue_, &c);
        c.startQueued_ = false;
    }
}

// Parents are notified before their children, and a node's components before its child nodes.
void World::NotifyDestroy(Node& node) {
    // Index loops: a notification may add to these lists.
    for (size_t i = 0; i < node.components_.size(); ++i) NotifyDestroy(*node.components_[i]);
    for (size_t i = 0; i < node.children_.size(); ++i) NotifyDestroy(*node.children_[i]);
    node.activeInHierarchy_ = false;
}

// Takes the node out of its owner's list and hands ownership to the caller; null means it was not
// in the list. One of parent_ and scene_ must be set.
std::unique_ptr<Node> World::Detach(Node& node) {
    auto& list = node.parent_ ? node.parent_->children_ : node.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&node](const auto& p) { return p.get() == &node; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    list.erase(it);
    node.parent_ = nullptr;
    node.scene_ = nullptr;
    TouchStructure();
    // Without its parent the node's world is its local transform: its kept maps, and its subtree's,
    // no longer hold (a destroyed node is read until the end of the frame).
    node.TouchTransform();
    return owned;
}

std::unique_ptr<Component> World::DetachComponent(Component& component) {
    auto& list = component.node_->components_;
    auto it =
        std::find_if(list.begin(), list.end(), [&component](const auto& p) { return p.get() == &component; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    // The node's remembered lookup result must not outlive the component it points to.
    if (component.node_->lookupMemo_ == &component) component.node_->lookupMemo_ = nullptr;
    TouchStructure();
    return owned;
}

// Notifies, then moves ownership to a graveyard instead of freeing. A component may therefore
// destroy itself inside its own Update and still return through valid memory.
void World::DestroyNow(Object* object) {
    if (auto* node = dynamic_cast<Node*>(object)) {
        if (node->parent_ == nullptr && node->scene_ == nullptr) return;  // already gone with its parent
        NotifyDestroy(*node);
        if (node->parent_ == nullptr && node->scene_ == nullptr) return;  // a notification removed it
        if (auto owned = Detach(*node)) graveyardNodes_.push_back(std::move(owned));
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        if (component->destroyNotified_) return;
        NotifyDestroy(*component);
        if (auto owned = DetachComponent(*component)) graveyardComponents_.push_back(std::move(owned));
    }
}

void World::FlushDestroyed() {
    // OnDisable and OnDestroy may queue further objects, so the queue is swapped out and worked
    // off until it stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> queue;
        queue.swap(destroyQueue_);
        for (Object* object : queue) DestroyNow(object);
    }
    // Freeing runs destructors only; they must not call back into the world.
    graveyardComponents_.clear();
    graveyardNodes_.clear();
    // Compacts the tick lists when there are more than 64 holes and they exceed a quarter of the
    // entries: 80 holes among 300 qualify, 70 do not. Order is kept, so components go on ticking
    // in the order they were registered. Indices change here, so this must not run during a pass.
    if (tickingHoles_ > 64 && tickingHoles_ * 4 > ticking_.size()) {
        size_t out = 0;
        for (size_t i = 0; i < ticking_.size(); ++i) {
            Component* c = ticking_[i];
            if (c == nullptr) continue;
            c->tickIndex_ = static_cast<int64_t>(out);
            live_[out] = live_[i];
            ticking_[out++] = c;
        }
        ticking_.resize(out);
        live_.resize(out);
        tickingHoles_ = 0;
    }
}

// ---- copies of live nodes

Node* World::CloneTree(const Node& original, Node* parent, detail::CloneContext& context) {
    Node* copy = CreateNode(original.name, parent);
    context.map[original.Block().get()] = copy;
    copy->activeSelf_ = original.activeSelf_;
    // Worked out from the original's own flag and the new parent, because the copy may hang under
    // a parent whose activity differs from that of the original's.
    copy->activeInHierarchy_ = original.activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    copy->localPosition_ = original.localPosition_;
    copy->localEuler_ = original.localEuler_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    for (const auto& component : original.components_) {
        if (component->IsDestroyed()) continue;
        Component* cloned = component->clone_ ? component->clone_(*component) : nullptr;
        if (cloned == nullptr) {
            Log::Error("Component " + component->TypeName() + " cannot be copied; the copy of " +
                       original.name + " goes without it");
            continue;
        }
        context.map[component->Block().get()] = cloned;
        copy->AddComponentObject(std::unique_ptr<Component>(cloned), component->typeName_, component->clone_);
    }
    for (const auto& child : original.children_) {
        if (!child->IsDestroyed()) CloneTree(*child, copy, context);
    }
    return copy;
}

Node* World::Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
    if (original.IsDestroyed()) {
        Log::Error("Cannot copy a destroyed node");
        return nullptr;
    }
    const Vec3 worldPos = original.Position();
    const Quat worldRot = original.Rotation();
    BeginBuild();
    detail::CloneContext context;
    // The previous context is put back after the copy, so a copy made while another is in progress
    // does not disturb the outer one.
    detail::CloneContext* previous = detail::CurrentCloneContext();
    detail::CurrentCloneContext() = &context;
    Node* copy = CloneTree(original, parent, context);
    detail::CurrentCloneContext() = previous;
    // Done after the whole tree exists, since a reference may point to a node that is copied later
    // than its holder.
    for (const auto& pending : context.refs) pending.remap(pending.ref, context);
    copy->name = original.name + "(Clone)";
    // Keeps the world position and rotation; the scale stays the original's local one. Name and
    // pose are set before EndBuild, so Awake sees their final values.
    if (worldPositionStays) {
        copy->SetPosition(worldPos);
        copy->SetRotation(worldRot);
    }
    EndBuild();
    return copy;
}

// ---- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder, double simulatedLoadSeconds) {
    sceneRegistry_[name] = SceneEntry{std::move(builder), simulatedLoadSeconds};
}

bool World::HasScene(const std::string& name) const {
    return sceneRegistry_.count(name) != 0;
}

// Due in the current frame, so ProcessSceneLoads takes it up at the end of this Step, or of the
// next one if called between frames.
void World::LoadScene(const std::string& name) {
    pendingLoads_.push_back({name, nullptr, 0, time_.frameCount});
}

// Needs both a later frame and enough unscaled time. Called in frame 10 at 2.0 s for a scene with
// 0.5 s of load time, it is performed at the end of the first frame from 11 on whose clock has
// reached 2.5 s.
std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    auto operation = std::make_shared<AsyncOperation>();
    double seconds = 0;
    if (auto it = sceneRegistry_.find(name); it != sceneRegistry_.end()) seconds = it->second.loadSeconds;
    pendingLoads_.push_back({name, operation, time_.unscaledTime + seconds, time_.frameCount + 1});
    return operation;
}

void World::ProcessSceneLoads() {
    if (pendingLoads_.empty()) return;
    std::vector<PendingLoad> due;
    std::vector<PendingLoad> later;
    for (auto& load : pendingLoads_) {
        bool ready = time_.frameCount >= load.readyFrame && time_.unscaledTime + 1e-9 >= load.readyAt;
        (ready ? due : later).push_back(std::move(load));
    }
    // Replaced before any load is performed, so loads requested by builders, listeners or
    // OnDestroy are kept for a later frame. Several due loads run in request order, and the last
    // registered one remains.
    pendingLoads_ = std::move(later);
    for (auto& load : due) {
        PerformSceneLoad(load.name);
        if (load.operation) {
            load.operation->progress = 1;
            load.operation->isDone = true;
        }
    }
}

// Tears down the non-persistent scenes, builds the new one and tells the listeners. An unknown
// name is logged and leaves the current scenes in place.
void World::PerformSceneLoad(const std::string& name) {
    auto it = sceneRegistry_.find(name);
    if (it == sceneRegistry_.end()) {
        Log::Error(Format("Scene '{0}' couldn't be loaded because it is not registered", name));
        return;
    }
    for (auto& scene : scenes_) {
        // Loops until the list is empty rather than over a fixed count, because OnDestroy may
        // create new roots in the scene being emptied.
        while (!scene->roots_.empty()) {
            Node* root = scene->roots_.back().get();
            MarkSubtreeDestroyed(*root);
            DestroyNow(root);
        }
    }
    FlushDestroyed();
    scenes_.clear();
    TouchStructure();
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    activeScene_ = scene.get();
    scenes_.push_back(std::move(scene));
    // Copied so that the builder can register scenes, even under its own name, without replacing
    // the function that is running.
    SceneBuilder builder = it->second.builder;
    BeginBuild();
    if (builder) builder(*activeScene_);
    EndBuild();
    // Walks a copy, so listeners may add or remove listeners; one removed during the round is
    // still called in it. By now the build is closed and the scene's active components are awoken,
    // but their Start waits for the next frame.
    auto listeners = sceneLoadedListeners_;
    for (auto& [id, listener] : listeners) {
        if (listener) listener(*activeScene_);
    }
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistentScene_.get());
    return out;
}

uint64_t World::AddSceneLoadedListener(SceneLoadedListener listener) {
    uint64_t id = nextListenerId_++;
    sceneLoadedListeners_.emplace_back(id, std::move(listener));
    return id;
}

void World::RemoveSceneLoadedListener(uint64_t id) {
    std::erase_if(sceneLoadedListeners_, [id](const auto& e) { return e.first == id; });
}

// ---- application

template <class F>
void World::ForEachComponent(F&& f) {
    std::vector<Ref<Component>> all;
    std::vector<Node*> stack;
    for (Scene* scene : LoadedScenes()) {
        for (auto& root : scene->roots_) stack.push_back(root.get());
    }
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->IsDestroyed() || !n->activeInHierarchy_) continue;
        for (auto& c : n->components_) {
            if (!c->IsDestroyed() && c->awoken_) all.emplace_back(c.get());
        }
        for (auto& child : n->children_) stack.push_back(child.get());
    }
    for (auto& ref : all) {
        if (Component* c = ref.Get()) f(*c);
    }
}

void World::SetPaused(bool paused) {
    ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::Quit() {
    if (quitRequested_) return;
    // Set before the notifications, so a Quit called from OnApplicationQuit returns at once.
    // RunFor and RunFrames stop after the current frame; Step itself does not look at the flag.
    quitRequested_ = true;
    ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
}

// ---- static helpers

void Destroy(Object* object) {
    if (World* w = World::Current()) w->Destroy(object);
}
void DestroyImmediate(Object* object) {
    if (World* w = World::Current()) w->DestroyImmediate(object);
}
void DontDestroyOnLoad(Node* node) {
    if (World* w = World::Current()) w->DontDestroyOnLoad(node);
}
Node* Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
    World* w = World::Current();
    return w ? w->Instantiate(original, parent, worldPositionStays) : nullptr;
}

// ---- time

namespace {
// Without a current world, reads and writes go to a spare clock, which starts with default values
// and is not carried over into a world created later.
TimeState& Clock() {
    static TimeState none;
    return gCurrent ? gCurrent->Clock() : none;
}
}  // namespace

float Time::DeltaTime() {
    return Clock().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
double Time::TimeSinceStart() {
    return Clock().time;
}
double Time::UnscaledTime() {
    return Clock().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return Clock().realtime;
}
float Time::TimeScale() {
    return Clock().timeScale;
}
// Takes effect from the next Step; this frame's DeltaTime is already fixed. At 0, scaled time
// stands still and no new time accrues for fixed steps, while Update goes on running.
void Time::SetTimeScale(float scale) {
    Clock().timeScale = scale < 0 ? 0 : scale;
}
float Time::FixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
uint64_t Time::FrameCount() {
    return Clock().frameCount;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    Clock().targetFrameRate = framesPerSecond;
}
int Application::TargetFrameRate() {
    return Clock().targetFrameRate;
}
void Application::SetMultiTouchEnabled(bool enabled) {
    gMultiTouch = enabled;
}
bool Application::MultiTouchEnabled() {
    return gMultiTouch;
}

}  // namespace Engine
