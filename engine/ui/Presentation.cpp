/*
 * Flattens the node tree into one list of steps per sorting canvas (draws, and the starts and ends
 * of groups, masks and clips) and replays it two ways: forwards to fill a draw list, backwards to
 * find the topmost graphic under a point. The lists live in index_ and are rebuilt when the world,
 * its structure version or a canvas's overrideSorting differs from what was recorded; group alpha,
 * sorting order and blocksRaycasts are read at each replay. Drawing and hit testing share
 * SortCanvases, so their canvas orders agree. The input phase fits root canvases before it
 * processes queued events.
 */
#include "engine/ui/Presentation.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Weak entries keyed by world serial: the map finds a presentation but does not keep it alive.
std::unordered_map<uint64_t, std::weak_ptr<Presentation>>& Instances() {
    static std::unordered_map<uint64_t, std::weak_ptr<Presentation>> map;
    return map;
}

// Appends the drawing of `node`'s subtree to `ops`, stopping at nested canvases that sort on their own.
template <class Op>
void EmitNode(Node* node, std::vector<Op>& ops, bool isRoot) {
    // Returning before the children are reached leaves the whole subtree without steps.
    if (node->IsDestroyed() || !node->ActiveInHierarchy()) return;
    // Such a canvas gets a list of its own in RebuildIndex, so emitting it here too would draw it
    // twice. The root is exempt, or its own canvas would end the walk at once.
    if (!isRoot) {
        if (const Canvas* nested = node->GetComponent<Canvas>();
            nested && nested->IsActiveAndEnabled() && nested->overrideSorting)
            return;
    }
    std::vector<CanvasGroup*> groups = node->GetComponents<CanvasGroup>();
    std::erase_if(groups, [](const CanvasGroup* g) { return !g->Enabled(); });
    for (CanvasGroup* g : groups) ops.push_back({Op::Group, g});
    RectMask* mask = node->GetComponent<RectMask>();
    RectTransform* clip = mask && mask->Enabled() ? RectTransform::Of(node) : nullptr;
    // Remembers where the node's own graphics start, so that Mask can go before them and Clip
    // after. A node with a group, a mask, graphic A and a child graphic B gives Group, Mask, Draw
    // A, Clip, Draw B, EndClip, EndMask, EndGroup: A is drawn unclipped, yet hits on it are cut.
    const size_t at = ops.size();
    for (Graphic* g : node->GetComponents<Graphic>()) {
        if (g->IsActiveAndEnabled()) ops.push_back({Op::Draw, g});
    }
    if (clip) {
        ops.insert(ops.begin() + static_cast<std::ptrdiff_t>(at), {Op::Mask, clip});
        ops.push_back({Op::Clip, clip});
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) EmitNode(node->GetChild(i), ops, false);
    if (clip) {
        ops.push_back({Op::EndClip, clip});
        ops.push_back({Op::EndMask, clip});
    }
    // Closed in reverse order of opening, so each end pairs with its own start.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) ops.push_back({Op::EndGroup, *it});
}
}  // namespace

// The callback captures this, so the object must stay at one address; Of creates it on the heap
// and hands out only a reference.
Presentation::Presentation() : events_([this](Vec2 screen) { return Raycast(screen); }) {}

Presentation& Presentation::Of(World& world) {
    auto& map = Instances();
    if (auto it = map.find(world.Serial()); it != map.end()) {
        if (auto p = it->second.lock()) return *p;
    }
    // Entries of worlds that are gone are dropped here, when a new presentation is made.
    std::erase_if(map, [](const auto& e) { return e.second.expired(); });
    std::shared_ptr<Presentation> p(new Presentation());
    // The two systems hold the owning pointers. Once p goes out of scope, the returned reference
    // is good only as long as one of them exists.
    world.AddSystem(FramePhase::Input, [p] { p->InputPhase(); });
    world.AddSystem(FramePhase::Draw, [p] { p->DrawPhase(); });
    map[world.Serial()] = p;
    return *p;
}

const Presentation::Index& Presentation::CurrentIndex(World& world) {
    // The version test must come first: while it matches, the kept canvas pointers still stand,
    // and a mismatch stops the loop below before it reads through one. The flags need their own
    // comparison because overrideSorting is a plain field.
    bool stale = index_.world != world.Serial() || index_.version != world.StructureVersion();
    for (size_t i = 0; !stale && i < index_.canvases.size(); ++i)
        stale = index_.canvases[i]->overrideSorting != index_.overrideSorting[i];
    if (stale) RebuildIndex(world);
    return index_;
}

void Presentation::RebuildIndex(World& world) {
    index_ = Index{};
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
        if (!c->IsActiveAndEnabled()) continue;
        index_.canvases.push_back(c);
        index_.overrideSorting.push_back(c->overrideSorting);
        if (c->RootCanvas() == c) index_.roots.push_back(c);
        // A canvas that sorts with another is drawn within that one's steps and needs no list.
        if (c->SortingCanvas() != c) continue;
        SortingCanvas& s = index_.sorting.emplace_back(SortingCanvas{c, c->RootCanvas(), {}, {}, {}});
        EmitNode(c->GetNode(), s.ops, true);
        // Starts at the parent because EmitNode has already put the canvas node's own groups and
        // mask into ops; including them again would count them twice in Raycast.
        for (Node* a = c->GetNode()->GetParent(); a != nullptr; a = a->GetParent()) {
            for (CanvasGroup* g : a->GetComponents<CanvasGroup>()) {
                if (g->Enabled()) s.groupsAbove.push_back(g);
            }
            RectMask* m = a->GetComponent<RectMask>();
            if (m && m->Enabled() && RectTransform::Of(a)) s.masksAbove.push_back(RectTransform::Of(a));
        }
    }
    for (Renderer* r : world.FindObjectsOfType<Renderer>()) {
        if (r->IsActiveAndEnabled()) index_.renderers.push_back(r);
    }
    index_.world = world.Serial();
    index_.version = world.StructureVersion();
}

void Presentation::RefreshCanvases() {
    World* w = World::Current();
    if (w == nullptr) return;
    float scale = 0;  // the largest pixels per canvas unit of a screen canvas
    // A copy: a refresh may add a canvas's rectangle, which marks the index stale.
    std::vector<Canvas*>& canvases = scratch_.roots;
    canvases = CurrentIndex(*w).roots;
    for (Canvas* c : canvases) {
        if (!c->IsActiveAndEnabled()) continue;
        c->FitToScreen();
        if (c->renderMode != RenderMode::WorldSpace) scale = std::max(scale, c->ScaleFactor());
    }
    // With factors 1.5 and 2 the scale is 2. If no screen canvas is active, it stays 0 and the
    // previous sprite scale is kept.
    if (scale > 0) Sprites::SetScreenScale(scale);
}

void Presentation::InputPhase() {
    // Fitting comes first so that events are hit-tested against rectangles matching the current
    // screen.
    RefreshCanvases();
    if (World* w = World::Current()) events_.SetFrame(w->Clock().frameCount);
    events_.ProcessQueued();
}

void Presentation::DrawPhase() {
    if (target_ != nullptr) RenderTo(*target_);
}

void Presentation::SortCanvases(const Index& index, std::vector<Placed>& canvases) {
    // Canvases that sort on their own, in hierarchy order; the stable sort keeps that order among equals.
    // Each is its own sorting canvas, so its key is read from it once (the layer by name, once).
    canvases.clear();
    // The root's render mode decides the overlay flag; a nested canvas's own mode is not
    // consulted. The entries point into index.sorting, so they are valid only until the next
    // rebuild.
    for (const SortingCanvas& s : index.sorting) {
        const bool overlay = s.root->renderMode == RenderMode::ScreenSpaceOverlay;
        canvases.push_back(
            {{overlay, SortingLayers::Value(s.canvas->sortingLayerName), s.canvas->sortingOrder}, &s});
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Placed& a, const Placed& b) { return a.key.Before(b.key); });
}

// Replays the index into `list`. The view and sort key are set before each batch of draws;
// renderers are added first, but the final Sort decides their place among the canvases.
void Presentation::Collect(DrawList& list) {
    World* w = World::Current();
    if (w == nullptr) return;
    const Index& index = CurrentIndex(*w);
    std::vector<Placed>& canvases = scratch_.canvases;
    SortCanvases(index, canvases);
    list.SetView(Camera::WorldToPixels());
    for (Renderer* r : index.renderers) {
        list.SetSortKey(r->Key());
        r->Draw(list);
    }
    std::vector<float>& alphas = scratch_.alphas;
    alphas.clear();
    for (const Placed& placed : canvases) {
        list.SetView(placed.key.overlay ? Camera::ScreenToPixels() : Camera::WorldToPixels());
        list.SetSortKey(placed.key);
        float alpha = 1;
        for (const Op& op : placed.s->ops) {
            switch (op.kind) {
                case Op::Draw:
                    static_cast<Graphic*>(op.component)->Draw(list, alpha);
                    break;
                case Op::Group:
                    // The old alpha is saved rather than divided back out, as a group at 0 could
                    // not be undone. Nested groups of 0.5 and 0.8 draw at 0.4, and the inner end
                    // brings back 0.5.
                    alphas.push_back(alpha);
                    alpha *= Clamp01(static_cast<CanvasGroup*>(op.component)->alpha);
                    break;
                case Op::EndGroup:
                    alpha = alphas.back();
                    alphas.pop_back();
                    break;
                case Op::Clip:
                    list.PushClip(static_cast<RectTransform*>(op.component)->WorldRect());
                    break;
                case Op::EndClip:
                    list.PopClip();
                    break;
                // These two matter only to Raycast; drawing is cut by Clip and EndClip.
                case Op::Mask:
                case Op::EndMask:
                    break;
            }
        }
    }
    list.Sort();
}

void Presentation::BuildDrawList(DrawList& list, bool still) {
    Sprites::BeginFrame(still);
    // The list is reused between frames, so without this the last frame's drawing would be added
    // to.
    list.Clear();
    Collect(list);
}

void Presentation::RenderTo(RenderTarget& target) {
    BuildDrawList(list_);
    target.Draw(list_, batched_, Camera::Background());
}

void Presentation::RenderStill(RenderTarget& target) {
    BuildDrawList(list_, true);
    target.Draw(list_, batched_, Camera::Background());
}

Node* Presentation::Raycast(Vec2 screen) {
    World* w = World::Current();
    if (w == nullptr) return nullptr;
    const Index& index = CurrentIndex(*w);
    // The kept buffer, taken while in use: a hit test that raycasts again sorts into one of its own.
    std::vector<Placed> canvases;
    canvases.swap(scratch_.canvases);
    SortCanvases(index, canvases);
    // The drawing order walked backwards, so the first graphic hit is the topmost. Walking back, a
    // group's or mask's end comes before its start: each counts from its end to its start.
    const Vec3 world = Camera::ScreenToWorld(screen);
    Node* found = nullptr;
    for (auto c = canvases.rbegin(); c != canvases.rend() && found == nullptr; ++c) {
        const SortingCanvas* s = c->s;
        // Overlay canvases are laid out in screen coordinates, so they take the point unconverted.
        const Vec3 p = c->key.overlay ? Vec3(screen) : world;
        // Counts of the groups that block hits and the masks the point lies outside, above the step.
        int blocking = 0, outside = 0;
        // Despite its name, `blocking` counts groups with blocksRaycasts off. One such group above
        // the canvas makes it 1 from the start, and nothing in this canvas can be hit.
        for (CanvasGroup* g : s->groupsAbove) blocking += g->blocksRaycasts ? 0 : 1;
        for (RectTransform* m : s->masksAbove) outside += m->ContainsWorldPoint(p) ? 0 : 1;
        for (auto op = s->ops.rbegin(); op != s->ops.rend(); ++op) {
            switch (op->kind) {
                case Op::Draw: {
                    auto* g = static_cast<Graphic*>(op->component);
                    // Both counts must be zero, and the graphic's own test, which may be costlier,
                    // runs last.
                    if (blocking == 0 && outside == 0 && g->raycastTarget && g->HitTest(p))
                        found = g->GetNode();
                    break;
                }
                // For Group, Draw A, EndGroup with blocksRaycasts off, the backward walk counts 1
                // at EndGroup, skips A and returns to 0 at Group.
                case Op::EndGroup:
                    blocking += static_cast<CanvasGroup*>(op->component)->blocksRaycasts ? 0 : 1;
                    break;
                case Op::Group:
                    blocking -= static_cast<CanvasGroup*>(op->component)->blocksRaycasts ? 0 : 1;
                    break;
                case Op::EndMask:
                    outside += static_cast<RectTransform*>(op->component)->ContainsWorldPoint(p) ? 0 : 1;
                    break;
                // Repeats the test made at EndMask; both must agree for the count to balance, so
                // the mask's rectangle must not change during the walk.
                case Op::Mask:
                    outside -= static_cast<RectTransform*>(op->component)->ContainsWorldPoint(p) ? 0 : 1;
                    break;
                case Op::Clip:
                case Op::EndClip:
                    break;
            }
            // The breaks above leave only the switch; this one ends the walk at the first hit.
            if (found != nullptr) break;
        }
    }
    // Gives the buffer back unless a nested raycast has already left one at least as large.
    if (scratch_.canvases.capacity() < canvases.capacity()) scratch_.canvases.swap(canvases);
    return found;
}

}  // namespace Engine
