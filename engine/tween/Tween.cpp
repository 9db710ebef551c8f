#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace Engine {

namespace detail {

// Tells the manager that a tween left the running list's live set (ended or placed in a sequence).
void NoteEnded();

// Frame times are floats summed into doubles; a step that lands within this of a boundary has reached it.
constexpr double kTimeEpsilon = 1e-5;

class SequenceCore final : public TweenCore {
public:
    struct Item {
        std::shared_ptr<TweenCore> tween;  // or, for a callback item, null
        Action<> callback;
        double at = 0;  // seconds from the sequence's start
        bool fired = false;
    };

    SequenceCore() {
        isSequence = true;
        SetEase(Ease::Linear);
    }

    std::vector<Item> items;
    double lastAppendAt = 0;
    int currentLoop = 0;
    double position = 0;  // seconds into the current loop's timeline

    static double Length(const TweenCore& child) { return child.delay + child.PlayLength(); }

    void Place(std::shared_ptr<TweenCore> child, Action<> callback, double at) {
        if (child)
            duration = std::max(duration, static_cast<float>(at + Length(*child)));
        else
            duration = std::max(duration, static_cast<float>(at));
        items.push_back({std::move(child), std::move(callback), at, false});
    }

    bool Startup() override { return !OwnerGone(); }
    void Apply(float) override {}

    bool Render(int loopIndex, float t, bool fireCallbacks) override {
        if (loopIndex != currentLoop) {
            const bool wasBackward = loopType == LoopType::Yoyo && currentLoop % 2 == 1;
            if (!MoveTo(wasBackward ? 0 : duration, fireCallbacks)) return false;
            if (!Root().hot.active) return true;
            if (loopType == LoopType::Yoyo)
                ResetPass();
            else
                Rewind();
            currentLoop = loopIndex;
        }
        const bool backward = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
        const float linear = backward ? 1 - t : t;
        const float eased = hasCurve ? extras->curve->Evaluate(linear) : ease::At(ease, linear);
        return MoveTo(static_cast<double>(eased) * duration, fireCallbacks);
    }

    // Back to the timeline's start: children take their start values (latest first) and will run again.
    void Rewind() override {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->tween && it->tween->started) it->tween->Rewind();
        }
        ResetPass();
        position = 0;
        currentLoop = 0;
    }

    // Marks every child as not yet finished, for the next pass over the timeline.
    void ResetPass() {
        for (Item& item : items) {
            item.fired = false;
            if (item.tween) {
                item.tween->completed = false;
                item.tween->completedLoops = 0;
            }
        }
    }

    bool MoveTo(double pos, bool fireCallbacks);
};

namespace {

// Runs one callback from a copy, so that the callback may replace or drop it (or kill its tween).
void Fire(TweenCore& core, Action<> TweenExtras::*which) {
    if (!core.extras) return;
    if (Action<> callback = (*core.extras).*which) callback();
}

void QuietEnd(TweenCore& core) {
    TweenCore& root = core.Root();
    if (!root.hot.active) return;
    root.hot.active = false;
    root.ending = true;
    root.hot.playing = false;
    NoteEnded();
    if (Tweens::Settings().verboseLogging) {
        Log::Info(Format("[Tween] A tween ended quietly: its target was destroyed (id \"{0}\")",
                         root.Id() ? *root.Id() : ""));
    }
}

// Captures the start values and runs OnStart. False when the tween cannot go on (target gone, or the
// callback ended it).
bool Begin(TweenCore& core, bool fireCallbacks) {
    core.started = true;
    core.invDuration = core.duration > 0 ? 1.0f / core.duration : 0.0f;
    core.RefreshFastCase();
    if (!core.Startup()) {
        QuietEnd(core);
        return false;
    }
    if (fireCallbacks) Fire(core, &TweenExtras::onStart);
    return core.Root().hot.active;
}

// Shows `core` at its `elapsed` time and runs its callbacks. A top-level tween ends at its last loop;
// a sequence's child stays for the sequence's next pass. `forceEnd` ends an endless tween at the end of
// its current loop. False when the target is gone.
bool Evaluate(TweenCore& core, bool fireCallbacks, bool forceEnd) {
    const bool isChild = core.parent != nullptr;
    const bool endless = core.Endless() && !isChild;
    int loopIndex = 0;
    float t = 1;
    bool atEnd = false;
    if (core.duration <= 0) {
        atEnd = true;
        loopIndex = endless ? 0 : std::max(1, core.loops) - 1;
    } else if (endless) {
        loopIndex = static_cast<int>(std::floor(core.elapsed / core.duration));
        if (forceEnd) {
            atEnd = true;
            loopIndex = std::max(loopIndex, core.completedLoops);
        } else {
            t = static_cast<float>((core.elapsed - loopIndex * static_cast<double>(core.duration)) /
                                   core.duration);
        }
    } else {
        const int loops = core.Endless() ? 1 : std::max(1, core.loops);
        if (forceEnd || core.elapsed >= core.PlayLength() - kTimeEpsilon) {
            atEnd = true;
            loopIndex = loops - 1;
        } else {
            loopIndex = static_cast<int>(std::floor(core.elapsed / core.duration));
            t = static_cast<float>((core.elapsed - loopIndex * static_cast<double>(core.duration)) /
                                   core.duration);
        }
    }
    core.loopTime = t * core.duration;
    if (!core.Render(loopIndex, t, fireCallbacks)) return false;
    TweenCore& root = core.Root();
    if (!root.hot.active || !fireCallbacks) return true;
    if (core.extras && core.extras->onUpdate) {
        core.extras->onUpdate();
        if (!root.hot.active) return true;
    }
    const int finished = atEnd ? loopIndex + 1 : loopIndex;
    while (core.completedLoops < finished) {
        ++core.completedLoops;
        if (core.extras && core.extras->onStepComplete) {
            Fire(core, &TweenExtras::onStepComplete);
            if (!root.hot.active) return true;
        }
    }
    if (!atEnd || core.completed) return true;
    core.completed = true;
    if (isChild) {
        Fire(core, &TweenExtras::onComplete);
        return true;
    }
    core.ending = true;
    Fire(core, &TweenExtras::onComplete);
    core.hot.active = false;
    core.hot.playing = false;
    NoteEnded();
    Fire(core, &TweenExtras::onKill);
    return true;
}

// Drives a child of a sequence to `local` seconds from its place in the timeline.
bool ChildGoto(TweenCore& child, double local, bool fireCallbacks) {
    if (child.OwnerGone()) return false;
    double play = local - child.delay;
    if (play < 0 && !child.started) return true;
    if (!child.started && !Begin(child, fireCallbacks)) return false;
    const double length = child.PlayLength();
    if (child.completed && play >= length - kTimeEpsilon) return true;
    child.elapsed = std::clamp(play, 0.0, length);
    return Evaluate(child, fireCallbacks, false);
}

}  // namespace

bool SequenceCore::MoveTo(double pos, bool fireCallbacks) {
    const bool forward = pos >= position;
    position = pos;
    TweenCore& root = Root();
    if (forward) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (pos + kTimeEpsilon < item.at) continue;
            if (!item.tween) {
                if (item.fired) continue;
                item.fired = true;
                if (fireCallbacks && item.callback) {
                    Action<> callback = item.callback;  // the call may kill and free this sequence's items
                    callback();
                    if (!root.hot.active) return true;
                }
                continue;
            }
            if (!ChildGoto(*item.tween, pos - item.at, fireCallbacks)) return false;
            if (!root.hot.active) return true;
        }
        return true;
    }
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        if (!item.tween) {
            if (pos + kTimeEpsilon < item.at) item.fired = false;
            continue;
        }
        if (!item.tween->started) continue;
        if (pos < item.at + Length(*item.tween) - kTimeEpsilon) item.tween->completed = false;
        if (!ChildGoto(*item.tween, std::max(0.0, pos - item.at), false)) return false;
    }
    return true;
}

TweenCore& TweenCore::Root() {
    TweenCore* core = this;
    while (core->parent != nullptr) core = core->parent;
    return *core;
}

bool TweenCore::Render(int loopIndex, float t, bool) {
    if (OwnerGone()) return false;
    Apply(Factor(loopIndex, t));
    return true;
}

}  // namespace detail

// ---- the manager

namespace {

using detail::TweenCore;

struct Manager {
    std::vector<std::shared_ptr<TweenCore>> tweens;
    TweenSettings settings;
    uint64_t worldSerial = 0;
    bool updating = false;
    bool dirty = false;  // some tween in `tweens` ended or joined a sequence: compact after the update
};

Manager& M() {
    static Manager manager;
    return manager;
}

}  // namespace

void detail::NoteEnded() {
    M().dirty = true;
}

namespace {

// Hooks the library into the current world's frame the first time a tween is made in it. Tweens of a
// world that has gone are dropped without callbacks.
void Attach() {
    World* world = World::Current();
    Manager& m = M();
    if (world == nullptr || world->Serial() == m.worldSerial) return;
    if (m.worldSerial != 0) m.tweens.clear();
    const uint64_t serial = world->Serial();
    m.worldSerial = serial;
    world->AddSystem(FramePhase::Tweens, [serial] {
        World* current = World::Current();
        if (current == nullptr || current->Serial() != serial) return;
        const TimeState& clock = current->Clock();
        Tweens::Update(clock.deltaTime, clock.unscaledDeltaTime);
    });
    ProcessState::OnReset([] { Tweens::Clear(); });
}

void Advance(TweenCore& core, float dt) {
    if (!core.hot.active || !core.hot.playing) return;
    detail::SyncElapsed(core);
    if (core.OwnerGone()) {
        detail::QuietEnd(core);
        return;
    }
    if (core.delayElapsed < core.delay) {
        core.delayElapsed += dt;
        if (core.delayElapsed + 1e-6f < core.delay) return;
        dt = std::max(0.0f, core.delayElapsed - core.delay);
        core.delayElapsed = core.delay;
    }
    if (!core.started && !detail::Begin(core, true)) return;
    core.elapsed += dt;
    if (!detail::Evaluate(core, true, false)) detail::QuietEnd(core);
}

void KillCore(TweenCore& target, bool complete);

void CompleteCore(TweenCore& target) {
    TweenCore& core = target.Root();
    if (!core.hot.active || core.ending) return;
    detail::SyncElapsed(core);
    if (core.OwnerGone()) {
        detail::QuietEnd(core);
        return;
    }
    core.delayElapsed = core.delay;
    if (!core.started && !detail::Begin(core, true)) return;
    // From here on the tween is completing: a Complete or Kill from its own callbacks does nothing.
    core.ending = true;
    if (!core.Endless()) core.elapsed = core.PlayLength();
    if (!detail::Evaluate(core, true, true)) detail::QuietEnd(core);
}

void KillCore(TweenCore& target, bool complete) {
    TweenCore& core = target.Root();
    if (!core.hot.active || core.ending) return;
    if (complete) {
        CompleteCore(core);
        return;
    }
    core.ending = true;
    core.hot.active = false;
    core.hot.playing = false;
    detail::NoteEnded();
    detail::Fire(core, &detail::TweenExtras::onKill);
}

bool Matches(const TweenCore& core, const void* key) {
    if (core.TargetKey() == key) return true;
    if (!core.isSequence) return false;
    for (const auto& item : static_cast<const detail::SequenceCore&>(core).items) {
        if (item.tween && Matches(*item.tween, key)) return true;
    }
    return false;
}

// The tween's owner is `root`, or a node under it, or a component on such a node.
bool OwnedUnder(const TweenCore& core, const Node* root) {
    if (core.extras && core.extras->owner) {
        const Object* owner = core.extras->owner->object;
        const Node* node = dynamic_cast<const Node*>(owner);
        if (node == nullptr) {
            if (const auto* component = dynamic_cast<const Component*>(owner)) node = component->GetNode();
        }
        if (node != nullptr && node->IsChildOf(root)) return true;
    }
    if (!core.isSequence) return false;
    for (const auto& item : static_cast<const detail::SequenceCore&>(core).items) {
        if (item.tween && OwnedUnder(*item.tween, root)) return true;
    }
    return false;
}

bool MatchesId(const TweenCore& core, const std::string& id) {
    if (core.Id() != nullptr && *core.Id() == id) return true;
    if (!core.isSequence) return false;
    for (const auto& item : static_cast<const detail::SequenceCore&>(core).items) {
        if (item.tween && MatchesId(*item.tween, id)) return true;
    }
    return false;
}

// The active top-level tweens that `match` accepts, collected first so that callbacks run on a stable list.
template <class Match>
std::vector<std::shared_ptr<TweenCore>> Collect(Match match) {
    std::vector<std::shared_ptr<TweenCore>> out;
    for (const auto& core : M().tweens) {
        if (core->hot.active && !core->ending && core->parent == nullptr && match(*core)) out.push_back(core);
    }
    return out;
}

template <class Match, class Act>
int ForEach(Match match, Act act) {
    auto found = Collect(match);
    int n = 0;
    for (const auto& core : found) {
        if (!core->hot.active) continue;
        act(*core);
        ++n;
    }
    return n;
}

const void* KeyOf(const Object* object) {
    return object != nullptr ? object->Block().get() : nullptr;
}

void Misuse(const char* what) {
    if (Tweens::Settings().verboseLogging) Log::Warning(Format("[Tween] {0}", what));
}

}  // namespace

// ---- Tween handle

Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (core_) {
        core_->SetEase(ease);
        core_->hasCurve = false;
        if (core_->extras) core_->extras->curve.reset();
        core_->RefreshFastCase();
    }
    return *this;
}
Tween& Tween::SetEase(AnimationCurve curve) {
    if (core_) {
        core_->Extras().curve = std::make_shared<const AnimationCurve>(std::move(curve));
        core_->hasCurve = true;
        core_->RefreshFastCase();
    }
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
        core_->RefreshFastCase();
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (core_) core_->relative = relative;
    return *this;
}
Tween& Tween::From() {
    if (core_) core_->from = true;
    return *this;
}
Tween& Tween::SetUpdate(UpdateType type) {
    if (core_) core_->updateType = type;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (core_) core_->Extras().id = std::move(id);
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (core_) {
        core_->Extras().targetKey = KeyOf(target);
        core_->SetOwner(target != nullptr ? target->Block() : nullptr);
    }
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (core_) core_->Extras().targetKey = target;
    return *this;
}
Tween& Tween::OnStart(Action<> callback) {
    if (core_) core_->Extras().onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(Action<> callback) {
    if (core_) {
        core_->hot.hasOnUpdate = static_cast<bool>(callback);
        core_->Extras().onUpdate = std::move(callback);
    }
    return *this;
}
Tween& Tween::OnStepComplete(Action<> callback) {
    if (core_) core_->Extras().onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(Action<> callback) {
    if (core_) core_->Extras().onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(Action<> callback) {
    if (core_) core_->Extras().onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (core_) KillCore(*core_, complete);
}
void Tween::Complete() {
    if (core_) CompleteCore(*core_);
}
void Tween::Pause() {
    if (core_) core_->Root().hot.playing = false;
}
void Tween::Play() {
    if (core_ && core_->Root().hot.active) core_->Root().hot.playing = true;
}
void Tween::TogglePause() {
    if (IsPlaying())
        Pause();
    else
        Play();
}

bool Tween::IsActive() const {
    return core_ && core_->Root().hot.active;
}
bool Tween::IsPlaying() const {
    return IsActive() && core_->Root().hot.playing;
}
bool Tween::IsComplete() const {
    return core_ && core_->completed && !core_->parent;
}
bool Tween::IsStarted() const {
    return core_ && core_->started;
}
float Tween::Duration() const {
    return core_ ? core_->duration : 0;
}
float Tween::Elapsed() const {
    if (!core_) return 0;
    detail::SyncElapsed(*core_);
    return static_cast<float>(core_->elapsed);
}
int Tween::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}
float Tween::Delay() const {
    return core_ ? core_->delay : 0;
}
bool Tween::IsSequence() const {
    return core_ && core_->isSequence;
}

// ---- Sequence handle

namespace {
detail::SequenceCore* Building(const std::shared_ptr<TweenCore>& core) {
    if (!core || !core->isSequence) return nullptr;
    if (core->started) {
        Misuse("A sequence cannot change once it has started");
        return nullptr;
    }
    return static_cast<detail::SequenceCore*>(core.get());
}

bool Placeable(const detail::SequenceCore* sequence, const Tween& tween) {
    const auto& child = tween.Core();
    if (!child || child.get() == sequence || child->parent != nullptr || child->started ||
        !child->hot.active) {
        Misuse("Only a tween that has not started and belongs to no sequence can be placed in a sequence");
        return false;
    }
    return true;
}

void PlaceTween(detail::SequenceCore* sequence, const Tween& tween, double at, bool isAppend) {
    if (sequence == nullptr || !Placeable(sequence, tween)) return;
    tween.Core()->parent = sequence;
    detail::NoteEnded();
    if (isAppend) sequence->lastAppendAt = at;
    sequence->Place(tween.Core(), nullptr, at);
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    auto* s = Building(core_);
    PlaceTween(s, tween, s ? s->duration : 0, true);
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    auto* s = Building(core_);
    PlaceTween(s, tween, s ? s->lastAppendAt : 0, false);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    PlaceTween(Building(core_), tween, std::max(0.0f, atSeconds), false);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = Building(core_)) s->duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    auto* s = Building(core_);
    if (s == nullptr || seconds <= 0) return *this;
    for (auto& item : s->items) item.at += seconds;
    s->lastAppendAt += seconds;
    s->duration += seconds;
    return *this;
}
Sequence& Sequence::AppendCallback(Action<> callback) {
    if (auto* s = Building(core_)) s->Place(nullptr, std::move(callback), s->duration);
    return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, Action<> callback) {
    if (auto* s = Building(core_)) s->Place(nullptr, std::move(callback), std::max(0.0f, atSeconds));
    return *this;
}

// ---- Tweens

void Tweens::Init(const TweenSettings& settings) {
    Manager& m = M();
    m.settings = settings;
    m.tweens.reserve(static_cast<size_t>(std::max(0, settings.tweenCapacity + settings.sequenceCapacity)));
    Log::Info(Format("[Tween] Initialised with room for {0} tweens and {1} sequences", settings.tweenCapacity,
                     settings.sequenceCapacity));
}

const TweenSettings& Tweens::Settings() {
    return M().settings;
}

Tween Tweens::Start(std::shared_ptr<TweenCore> core, float duration) {
    Attach();
    core->duration = std::max(0.0f, duration);
    M().tweens.push_back(core);
    return Tween(std::move(core));
}

Tween Tweens::Float(float from, float to, float duration, Action<float> onValue) {
    return To<float>(
        nullptr, [from] { return from; },
        [onValue = std::move(onValue)](float v) {
            if (onValue) onValue(v);
        },
        to, duration);
}

Tween Tweens::DelayedCall(float seconds, Action<> callback, UpdateType type, const Object* owner) {
    auto core = std::make_shared<detail::EmptyTweener>();
    core->SetEase(Ease::Linear);
    core->updateType = type;
    core->Extras().onComplete = std::move(callback);
    Tween tween = Start(core, seconds);
    if (owner != nullptr) tween.SetTarget(owner);
    return tween;
}

Sequence Tweens::NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    Start(core, 0);
    return Sequence(std::move(core));
}

int Tweens::Kill(const Object* target, bool complete) {
    return Kill(KeyOf(target), complete);
}
int Tweens::Kill(const void* target, bool complete) {
    if (target == nullptr) return 0;
    return ForEach([target](const TweenCore& c) { return Matches(c, target); },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::KillId(const std::string& id, bool complete) {
    return ForEach([&id](const TweenCore& c) { return MatchesId(c, id); },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::KillAll(bool complete) {
    return ForEach([](const TweenCore&) { return true; },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::KillInSubtree(const Node* root, bool complete) {
    if (root == nullptr) return 0;
    return ForEach([root](const TweenCore& c) { return OwnedUnder(c, root); },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::Complete(const Object* target) {
    const void* key = KeyOf(target);
    if (key == nullptr) return 0;
    return ForEach([key](const TweenCore& c) { return Matches(c, key); },
                   [](TweenCore& c) { CompleteCore(c); });
}
int Tweens::CompleteAll() {
    return ForEach([](const TweenCore&) { return true; }, [](TweenCore& c) { CompleteCore(c); });
}
int Tweens::Pause(const Object* target) {
    const void* key = KeyOf(target);
    if (key == nullptr) return 0;
    return ForEach([key](const TweenCore& c) { return Matches(c, key); },
                   [](TweenCore& c) { c.hot.playing = false; });
}
int Tweens::Play(const Object* target) {
    const void* key = KeyOf(target);
    if (key == nullptr) return 0;
    return ForEach([key](const TweenCore& c) { return Matches(c, key); },
                   [](TweenCore& c) { c.hot.playing = true; });
}
int Tweens::PauseAll() {
    return ForEach([](const TweenCore&) { return true; }, [](TweenCore& c) { c.hot.playing = false; });
}
int Tweens::PlayAll() {
    return ForEach([](const TweenCore&) { return true; }, [](TweenCore& c) { c.hot.playing = true; });
}
bool Tweens::IsTweening(const Object* target) {
    return IsTweening(KeyOf(target));
}
bool Tweens::IsTweening(const void* target) {
    if (target == nullptr) return false;
    for (const auto& core : M().tweens) {
        if (core->hot.active && !core->ending && core->parent == nullptr && Matches(*core, target))
            return true;
    }
    return false;
}
bool Tweens::IsTweeningId(const std::string& id) {
    for (const auto& core : M().tweens) {
        if (core->hot.active && core->parent == nullptr && MatchesId(*core, id)) return true;
    }
    return false;
}
int Tweens::ActiveCount() {
    int n = 0;
    for (const auto& core : M().tweens) n += core->hot.active && core->parent == nullptr ? 1 : 0;
    return n;
}

void Tweens::Update(float scaledSeconds, float unscaledSeconds) {
    Manager& m = M();
    if (m.updating) return;
    m.updating = true;
    const size_t count = m.tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore* core = m.tweens[i].get();
        const float dt = core->updateType == UpdateType::Unscaled ? unscaledSeconds : scaledSeconds;
        // The commonest case, one comparison deep: a plain float tween staying inside its loop.
        if (core->IsPlainFloat()) {
            const float next = core->loopTime + dt;
            if (next < core->duration - static_cast<float>(detail::kTimeEpsilon)) {
                core->loopTime = next;
                auto* value = static_cast<detail::ValueTweener<float>*>(core);
                value->Apply(detail::ease::At(core->ease, next * core->invDuration));
                continue;
            }
        }
        // The common case inline: a running tween that stays inside its current loop this frame.
        else if (core->hot.simple && core->hot.active && core->hot.playing && !core->OwnerGone()) {
            const float next = core->loopTime + dt;
            if (next < core->duration - static_cast<float>(detail::kTimeEpsilon)) {
                core->loopTime = next;  // `elapsed` follows from it when next needed (SyncElapsed)
                const float t = next * core->invDuration;
                const float factor = core->hot.plainEase ? detail::ease::At(core->ease, t)
                                                         : core->Factor(core->completedLoops, t);
                if (core->hot.isFloatValue)
                    static_cast<detail::ValueTweener<float>*>(core)->Apply(factor);
                else
                    core->Apply(factor);
                if (core->extras && core->extras->onUpdate) core->extras->onUpdate();
                continue;
            }
        }
        if (core->parent != nullptr || !core->hot.active) continue;
        Advance(*core, dt);
    }
    m.updating = false;
    if (m.dirty) {
        m.dirty = false;
        std::erase_if(m.tweens, [](const std::shared_ptr<TweenCore>& c) {
            return !c->hot.active || c->parent != nullptr;
        });
    }
}

void Tweens::Clear() {
    Manager& m = M();
    if (m.updating) {
        for (const auto& core : m.tweens) core->hot.active = false;
        m.dirty = true;
        return;
    }
    std::vector<std::shared_ptr<TweenCore>> dropped;
    dropped.swap(m.tweens);
    for (const auto& core : dropped) core->hot.active = false;
}

}  // namespace Engine
