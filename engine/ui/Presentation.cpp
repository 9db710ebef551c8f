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
std::unordered_map<uint64_t, std::weak_ptr<Presentation>>& Instances() {
    static std::unordered_map<uint64_t, std::weak_ptr<Presentation>> map;
    return map;
}

struct Walk {
    const Canvas* canvas;
    DrawList* list;
    std::vector<Graphic*>* graphics;
    std::vector<float>* alphas;
};

void WalkNode(Node* node, const Walk& w, float alpha, bool isRoot) {
    if (node->IsDestroyed() || !node->ActiveInHierarchy()) return;
    if (!isRoot) {
        if (const Canvas* nested = node->GetComponent<Canvas>();
            nested && nested->IsActiveAndEnabled() && nested->overrideSorting)
            return;
    }
    for (CanvasGroup* g : node->GetComponents<CanvasGroup>()) {
        if (g->Enabled()) alpha *= Clamp01(g->alpha);
    }
    for (Graphic* g : node->GetComponents<Graphic>()) {
        if (!g->IsActiveAndEnabled()) continue;
        if (w.list) g->Draw(*w.list, alpha);
        w.graphics->push_back(g);
        w.alphas->push_back(alpha);
    }
    RectMask* mask = node->GetComponent<RectMask>();
    const bool clips = mask && mask->Enabled() && w.list && RectTransform::Of(node);
    if (clips) w.list->PushClip(RectTransform::Of(node)->WorldRect());
    for (size_t i = 0; i < node->ChildCount(); ++i) WalkNode(node->GetChild(i), w, alpha, false);
    if (clips) w.list->PopClip();
}
}  // namespace

Presentation::Presentation() : events_([this](Vec2 screen) { return Raycast(screen); }) {}

Presentation& Presentation::Of(World& world) {
    auto& map = Instances();
    if (auto it = map.find(world.Serial()); it != map.end()) {
        if (auto p = it->second.lock()) return *p;
    }
    std::erase_if(map, [](const auto& e) { return e.second.expired(); });
    std::shared_ptr<Presentation> p(new Presentation());
    world.AddSystem(FramePhase::Input, [p] { p->InputPhase(); });
    world.AddSystem(FramePhase::Draw, [p] { p->DrawPhase(); });
    map[world.Serial()] = p;
    return *p;
}

void Presentation::RefreshCanvases() {
    World* w = World::Current();
    if (w == nullptr) return;
    float scale = 0;  // the largest pixels per canvas unit of a screen canvas
    for (Canvas* c : w->FindObjectsOfType<Canvas>()) {
        if (!c->IsActiveAndEnabled()) continue;
        c->Refresh();
        if (c->renderMode != RenderMode::WorldSpace) scale = std::max(scale, c->ScaleFactor());
    }
    if (scale > 0) Sprites::SetScreenScale(scale);
}

void Presentation::InputPhase() {
    RefreshCanvases();
    if (World* w = World::Current()) events_.SetFrame(w->Clock().frameCount);
    events_.ProcessQueued();
}

void Presentation::DrawPhase() {
    if (target_ != nullptr) RenderTo(*target_);
}

std::vector<Presentation::Drawn> Presentation::Collect(DrawList* list) {
    std::vector<Drawn> out;
    World* w = World::Current();
    if (w == nullptr) return out;
    // Canvases that sort on their own, in hierarchy order; the stable sort keeps that order among equals.
    std::vector<Canvas*> canvases;
    for (Canvas* c : w->FindObjectsOfType<Canvas>()) {
        if (c->IsActiveAndEnabled() && c->SortingCanvas() == c) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->Key().Before(b->Key()); });
    if (list) {
        list->SetView(Camera::WorldToPixels());
        for (Renderer* r : w->FindObjectsOfType<Renderer>()) {
            if (!r->IsActiveAndEnabled()) continue;
            list->SetSortKey(r->Key());
            r->Draw(*list);
        }
    }
    for (Canvas* c : canvases) {
        std::vector<Graphic*> graphics;
        std::vector<float> alphas;
        if (list) {
            list->SetView(c->IsOverlay() ? Camera::ScreenToPixels() : Camera::WorldToPixels());
            list->SetSortKey(c->Key());
        }
        WalkNode(c->GetNode(), {c, list, &graphics, &alphas}, 1, true);
        for (size_t i = 0; i < graphics.size(); ++i) out.push_back({graphics[i], c, alphas[i]});
    }
    if (list) list->Sort();
    return out;
}

void Presentation::BuildDrawList(DrawList& list) {
    Sprites::BeginFrame();
    list.Clear();
    Collect(&list);
}

void Presentation::RenderTo(RenderTarget& target) {
    BuildDrawList(list_);
    target.Draw(list_, batched_, Camera::Background());
}

Node* Presentation::Raycast(Vec2 screen) {
    const std::vector<Drawn> drawn = Collect(nullptr);
    const Vec3 world = Camera::ScreenToWorld(screen);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget) continue;
        Node* n = g->GetNode();
        if (!CanvasGroup::BlocksRaycastsAt(n)) continue;
        const Vec3 p = it->canvas->IsOverlay() ? Vec3(screen) : world;
        bool masked = false;
        for (Node* a = n; a != nullptr && !masked; a = a->GetParent()) {
            RectMask* m = a->GetComponent<RectMask>();
            if (m && m->Enabled() && RectTransform::Of(a) && !RectTransform::Of(a)->ContainsWorldPoint(p))
                masked = true;
        }
        if (masked) continue;
        if (g->HitTest(p)) return n;
    }
    return nullptr;
}

}  // namespace Engine
