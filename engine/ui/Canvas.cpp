#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

float CanvasScaler::FactorFor(int width, int height) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float wide = static_cast<float>(width) / referenceResolution.x;
    const float tall = static_cast<float>(height) / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(wide, tall);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(wide, tall);
    // Blending in log space: halfway between a screen twice as wide and one half as tall is 1.
    const float w = std::log2(wide);
    const float h = std::log2(tall);
    return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

void Canvas::Awake() {
    RectTransform::Ensure(GetNode());
    Presentation::Of(*World::Current());
    Refresh();
}

void Canvas::OnEnable() {
    Refresh();
}

void Canvas::Refresh() {
    if (RootCanvas() == this) FitToScreen();
}

void Canvas::FitToScreen() {
    Node* n = GetNode();
    if (n == nullptr || renderMode == RenderMode::WorldSpace) return;
    const int w = Screen::Width(), h = Screen::Height();
    const CanvasScaler* scaler = n->GetComponent<CanvasScaler>();
    scaleFactor_ = scaler ? scaler->FactorFor(w, h) : 1;
    RectTransform* rt = RectTransform::Ensure(n);
    const Vec2 size{static_cast<float>(w) / scaleFactor_, static_cast<float>(h) / scaleFactor_};
    float rootScale = scaleFactor_;
    Vec3 center{w * 0.5f, h * 0.5f, 0};
    if (renderMode == RenderMode::ScreenSpaceCamera) {
        Camera* cam = Camera::Main();
        const float worldPerPixel = 2 * (cam ? cam->orthographicSize : 5.0f) / static_cast<float>(h);
        rootScale = scaleFactor_ * worldPerPixel;
        const Vec2 c = cam ? cam->GetNode()->Position().xy() : Vec2{};
        center = {c.x, c.y, n->Position().z};  // the canvas keeps its depth
    }
    if (rt->Pivot() != Vec2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta(size);
    // Under a holder the position set is a local one worked out through the holder's way back, and the
    // world point read again need not be the same to the last bit: a canvas that close is in place, or it
    // would be placed (and its subtree marked moved) every frame. The tolerance is far below a pixel.
    const Vec3 off = n->Position() - center;
    const float slack =
        1e-5f * std::max({1.0f, std::fabs(center.x), std::fabs(center.y), std::fabs(center.z)});
    if (std::fabs(off.x) > slack || std::fabs(off.y) > slack || std::fabs(off.z) > slack)
        n->SetPosition(center);
    // The root scale is a world scale; a canvas under a scaled holder divides that scale out.
    const Vec3 parentScale = n->GetParent() ? n->GetParent()->LossyScale() : Vec3::One();
    const Vec3 s{parentScale.x != 0 ? rootScale / parentScale.x : rootScale,
                 parentScale.y != 0 ? rootScale / parentScale.y : rootScale,
                 parentScale.z != 0 ? rootScale / parentScale.z : rootScale};
    if (n->LocalScale() != s) n->SetLocalScale(s);
    if (!n->LocalRotation().IsIdentity()) n->SetLocalRotation({});
}

const Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const Node* p = GetNode() ? GetNode()->GetParent() : nullptr; p; p = p->GetParent()) {
        if (const Canvas* c = p->GetComponent<Canvas>()) root = c;
    }
    return root;
}

const Canvas* Canvas::SortingCanvas() const {
    if (overrideSorting) return this;
    for (const Node* p = GetNode() ? GetNode()->GetParent() : nullptr; p; p = p->GetParent()) {
        if (const Canvas* c = p->GetComponent<Canvas>()) return c->SortingCanvas();
    }
    return this;
}

SortKey Canvas::Key() const {
    const Canvas* s = SortingCanvas();
    return {IsOverlay(), SortingLayers::Value(s->sortingLayerName), s->sortingOrder};
}

Vec3 ScreenToCanvasSpace(const Node* node, Vec2 screen) {
    const Canvas* canvas = node ? node->GetComponentInParent<Canvas>() : nullptr;
    return canvas && canvas->IsOverlay() ? Vec3(screen) : Camera::ScreenToWorld(screen);
}

float CanvasGroup::AlphaOf(const Node* node) {
    float a = 1;
    for (; node; node = node->GetParent()) {
        for (CanvasGroup* g : node->GetComponents<CanvasGroup>()) {
            if (g->Enabled()) a *= Clamp01(g->alpha);
        }
    }
    return a;
}

bool CanvasGroup::InteractableAt(const Node* node) {
    for (; node; node = node->GetParent()) {
        for (CanvasGroup* g : node->GetComponents<CanvasGroup>()) {
            if (g->Enabled() && !g->interactable) return false;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const Node* node) {
    for (; node; node = node->GetParent()) {
        for (CanvasGroup* g : node->GetComponents<CanvasGroup>()) {
            if (g->Enabled() && !g->blocksRaycasts) return false;
        }
    }
    return true;
}

}  // namespace Engine
