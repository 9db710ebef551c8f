#include "engine/effects/ScratchSurface.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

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
    // A new texture, so whoever shows the previous one keeps its last look.
    shown_.reset();
    hasLast_ = false;
    changed_ = false;
    SyncPicture();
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
    SyncPicture();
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
    if (changed_) {
        Report();
    } else if (picture != shownPicture_) {
        SyncPicture();
    }
}

const SpritePtr& ScratchSurface::SyncPicture() {
    if (!mask_) return shown_;
    ScratchMask& mask = *mask_;
    PixelRect dirty = mask.TakeDirty();
    if (!shown_ || picture != shownPicture_) {
        if (!shown_) {
            TexturePtr texture = Texture::Create(mask.Width(), mask.Height(), picture + "#scratch");
            if (!texture) return shown_;
            shown_ = Sprites::FromTexture(std::move(texture), picture);
        }
        shown_->name = picture;
        shownPicture_ = picture;
        dirty = {0, 0, mask.Width(), mask.Height()};
    }
    if (dirty.Empty()) return shown_;
    // The picture (white when it has none) with the mask as its alpha; texture rows run top down.
    const PictureRef source = FindPicture(picture);
    const SDL_Surface* in = source.texture ? source.texture->Surface() : nullptr;
    const UvRect uv = source.uv;
    SDL_Surface* out = shown_->texture->Surface();
    const float w = static_cast<float>(mask.Width()), h = static_cast<float>(mask.Height());
    for (int y = dirty.y0; y < dirty.y1; ++y) {
        const int row = mask.Height() - 1 - y;
        auto* dst = static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(row) * out->pitch;
        const uint8_t* src = nullptr;
        if (in != nullptr) {
            const float v = uv.v0 + (uv.v1 - uv.v0) * (static_cast<float>(row) + 0.5f) / h;
            const int sy = std::clamp(static_cast<int>(v * static_cast<float>(in->h)), 0, in->h - 1);
            src = static_cast<const uint8_t*>(in->pixels) + static_cast<ptrdiff_t>(sy) * in->pitch;
        }
        for (int x = dirty.x0; x < dirty.x1; ++x) {
            uint8_t* p = dst + x * 4;
            const uint8_t* q = nullptr;
            if (src != nullptr) {
                const float u = uv.u0 + (uv.u1 - uv.u0) * (static_cast<float>(x) + 0.5f) / w;
                q = src + std::clamp(static_cast<int>(u * static_cast<float>(in->w)), 0, in->w - 1) * 4;
            }
            p[0] = q ? q[0] : 255;
            p[1] = q ? q[1] : 255;
            p[2] = q ? q[2] : 255;
            const int shown = 255 - mask.At(x, y);
            p[3] = static_cast<uint8_t>((q ? q[3] : 255) * shown / 255);
        }
    }
    // Mask rows run bottom up, the texture's top down.
    shown_->texture->MarkChanged({dirty.x0, mask.Height() - dirty.y1, dirty.x1, mask.Height() - dirty.y0});
    return shown_;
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
