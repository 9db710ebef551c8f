#include "engine/effects/ScratchSurface.h"

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"

namespace Engine {

ScratchSurface::ScratchSurface(const ScratchSurface& other)
    : Component(other),
      picture(other.picture),
      color(other.color),
      mode(other.mode),
      brushRadius(other.brushRadius),
      brushScale(other.brushScale),
      inputEnabled(other.inputEnabled),
      autoScratch(other.autoScratch),
      follow(other.follow),
      size_(other.size_) {
    if (other.mask_) mask_ = std::make_shared<ScratchMask>(*other.mask_);
}

void ScratchSurface::Initialize(Vec2 size, int maskWidth, int maskHeight) {
    size_ = size;
    mask_ = std::make_shared<ScratchMask>(maskWidth, maskHeight);
    hasLast_ = false;
    changed_ = false;
}

void ScratchSurface::SetInput(bool enabled) {
    inputEnabled = enabled;
    if (!enabled) hasLast_ = false;
}

void ScratchSurface::Fill() {
    if (!mask_) return;
    mask_->Fill();
    Report();
}

void ScratchSurface::Clear() {
    if (!mask_) return;
    mask_->Clear();
    Report();
}

void ScratchSurface::Report() {
    changed_ = false;
    OnProgress.Invoke(Progress());
}

Vec2 ScratchSurface::ToMask(Vec2 world) const {
    Vec3 local = world;
    if (Node* node = GetNode())
        local = node->InverseTransformPoint(Vec3(world.x, world.y, node->Position().z));
    const float w = mask_ ? static_cast<float>(mask_->Width()) : 1,
                h = mask_ ? static_cast<float>(mask_->Height()) : 1;
    return {(local.x / size_.x + 0.5f) * w, (local.y / size_.y + 0.5f) * h};
}

void ScratchSurface::ScratchLine(Vec2 worldFrom, Vec2 worldTo) {
    if (!mask_) return;
    const float rx = brushRadius * brushScale.x / size_.x * static_cast<float>(mask_->Width());
    const float ry = brushRadius * brushScale.y / size_.y * static_cast<float>(mask_->Height());
    changed_ = mask_->StampLine(ToMask(worldFrom), ToMask(worldTo), rx, ry, mode) || changed_;
}

void ScratchSurface::LateUpdate() {
    if (!mask_) return;
    // A lift ends the stroke: the next press starts a new one instead of joining the two.
    const bool active = (inputEnabled && Input::PointerHeld()) || autoScratch;
    if (!active) {
        hasLast_ = false;
    } else {
        const Vec2 world =
            follow ? follow->Position().xy() : Camera::ScreenToWorld(Input::PointerPosition()).xy();
        const Vec2 at = ToMask(world);
        const float rx = brushRadius * brushScale.x / size_.x * static_cast<float>(mask_->Width());
        const float ry = brushRadius * brushScale.y / size_.y * static_cast<float>(mask_->Height());
        const Vec2 from = hasLast_ ? lastBrush_ : at;
        changed_ = mask_->StampLine(from, at, rx, ry, mode) || changed_;
        lastBrush_ = at;
        hasLast_ = true;
    }
    if (changed_) Report();
}

SpriteQuad ScratchSurface::Quad() const {
    SpriteQuad q;
    q.picture = picture;
    q.color = color;
    const float hw = size_.x * 0.5f, hh = size_.y * 0.5f;
    const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i)
        q.corners[i] = GetNode() ? GetNode()->TransformPoint(local[i]).xy() : local[i];
    return q;
}

}  // namespace Engine
