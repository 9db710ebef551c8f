/*
 * Turns brush positions into mask stamps and the mask into a texture. LateUpdate and ScratchLine
 * convert world points with ToMask, stamp the line and note in changed_ whether a pixel changed;
 * LateUpdate then calls Report, which syncs the texture before it invokes OnProgress. SyncPicture
 * takes the mask's dirty rectangle and redoes the texture pixels it reaches, or all of them for a
 * new texture or picture. Initialize has to come first: without a mask, stamping, Fill, Clear and
 * SyncPicture do nothing.
 */
#include "engine/effects/ScratchSurface.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace Engine {

// Copies the settings and the mask; the shown texture, the stroke state and the OnProgress
// listeners start empty, so the copy builds its own texture on its first sync.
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
    // A deep copy: surfaces sharing one mask would also share its dirty rectangle, and whichever
    // synced first would take the other's changes.
    if (other.mask_) mask_ = std::make_shared<ScratchMask>(*other.mask_);
}

void ScratchSurface::Initialize(Vec2 size, int maskWidth, int maskHeight) {
    size_ = size;
    mask_ = std::make_shared<ScratchMask>(maskWidth, maskHeight);
    // A new texture, so whoever shows the previous one keeps its last look.
    shown_.reset();
    // lastBrush_ is in the old mask's pixels, so a stroke can't continue across the change.
    hasLast_ = false;
    changed_ = false;
    SyncPicture();
}

void ScratchSurface::SetInput(bool enabled) {
    inputEnabled = enabled;
    // Also breaks the stroke when input goes off and on again between two LateUpdates, which
    // LateUpdate itself would not notice.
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
    // Cleared before the listeners run: this report covers the stamps so far, while a ScratchLine
    // made by a listener sets it again and is reported by the next LateUpdate.
    changed_ = false;
    SyncPicture();
    OnProgress.Invoke(Progress());
}

Vec2 ScratchSurface::ToMask(Vec2 world) const {
    Vec3 local = world;
    // A Vec2 has no depth, so the point takes the node's own z before it is brought into local
    // space.
    if (Node* node = GetNode())
        local = node->InverseTransformPoint(Vec3(world.x, world.y, node->Position().z));
    const float w = mask_ ? static_cast<float>(mask_->Width()) : 1,
                h = mask_ ? static_cast<float>(mask_->Height()) : 1;
    // Local zero is the mask's middle: with size 2 and a mask 100 wide, local x 0.5 gives (0.25 +
    // 0.5) * 100 = 75. Points off the picture give coordinates outside the mask, which Stamp
    // clips.
    return {(local.x / size_.x + 0.5f) * w, (local.y / size_.y + 0.5f) * h};
}

void ScratchSurface::ScratchLine(Vec2 worldFrom, Vec2 worldTo) {
    if (!mask_) return;
    // Converted per axis, so the brush keeps its local shape when mask pixels are not square:
    // radius 0.3 on size 2 with 100 pixels is 15, on size 1 it is 30.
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
        // The first frame of a stroke has no earlier point and makes a single stamp. The last
        // point is kept in mask pixels, so a node that moves between frames does not smear the
        // stroke.
        const Vec2 from = hasLast_ ? lastBrush_ : at;
        changed_ = mask_->StampLine(from, at, rx, ry, mode) || changed_;
        lastBrush_ = at;
        hasLast_ = true;
    }
    // Reached without an active brush too, so that marks made by ScratchLine are reported.
    if (changed_) {
        Report();
    } else if (picture != shownPicture_) {
        // Only the picture's name changed; progress did not, so no event is sent.
        SyncPicture();
    }
}

namespace {
// The largest side of a surface's shown texture, pixels.
constexpr int kMaxShownSide = 2048;

// The mask's shown fraction (0: erased, 1: showing) at mask coordinates (x, y), pixel centres at +0.5,
// mixed from the four nearest mask pixels so an enlarged mask shows smooth edges rather than steps.
float ShownAt(const ScratchMask& mask, float x, float y) {
    const float fx = x - 0.5f, fy = y - 0.5f;
    // Floor, not truncation: at x 0.25, fx is -0.25 and x0 must be -1 for tx to stay within 0..1.
    // The clamps below then repeat the edge pixel.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const int xa = std::clamp(x0, 0, mask.Width() - 1), xb = std::clamp(x0 + 1, 0, mask.Width() - 1);
    const int ya = std::clamp(y0, 0, mask.Height() - 1), yb = std::clamp(y0 + 1, 0, mask.Height() - 1);
    const float bottom =
        static_cast<float>(mask.At(xa, ya)) * (1 - tx) + static_cast<float>(mask.At(xb, ya)) * tx;
    const float top =
        static_cast<float>(mask.At(xa, yb)) * (1 - tx) + static_cast<float>(mask.At(xb, yb)) * tx;
    return 1.0f - (bottom * (1 - ty) + top * ty) / 255.0f;
}
}  // namespace

Vec2 ScratchSurface::ShownPixels() const {
    const Node* node = GetNode();
    if (node == nullptr) return size_;
    // Projects the origin and one full width and height along the node's axes; taking lengths
    // makes the result hold for a rotated node.
    const Vec2 o = Camera::WorldToScreen(node->TransformPoint({0, 0, 0}));
    const Vec2 across = Camera::WorldToScreen(node->TransformPoint({size_.x, 0, 0}));
    const Vec2 up = Camera::WorldToScreen(node->TransformPoint({0, size_.y, 0}));
    return {(across - o).Length(), (up - o).Length()};
}

const SpritePtr& ScratchSurface::SyncPicture() {
    if (!mask_) return shown_;
    ScratchMask& mask = *mask_;
    // Taken even when everything is redrawn. If creating the texture fails below, nothing is lost:
    // shown_ stays null, so the next call redraws it all.
    PixelRect dirty = mask.TakeDirty();
    bool whole = false;
    if (!shown_ || picture != shownPicture_) {
        if (!shown_) {
            // As many pixels as the surface covers on screen (never fewer than the mask's), so neither the
            // picture nor the mask's edges are drawn enlarged.
            const Vec2 pixels = ShownPixels();
            // The upper bound is raised to the mask's width because std::clamp needs low <= high.
            // A mask 256 wide shown across 900 pixels gets 900.
            const int w = std::clamp(static_cast<int>(std::lround(pixels.x)), mask.Width(),
                                     std::max(mask.Width(), kMaxShownSide));
            const int h = std::clamp(static_cast<int>(std::lround(pixels.y)), mask.Height(),
                                     std::max(mask.Height(), kMaxShownSide));
            TexturePtr texture = Texture::Create(w, h, picture + "#scratch");
            if (!texture) return shown_;
            shown_ = Sprites::FromTexture(std::move(texture), picture);
        }
        // When only the name changed, the texture is reused at its existing size, so those holding
        // the sprite see the new picture in place.
        shown_->name = picture;
        shownPicture_ = picture;
        // The picture's pixels at the shown size: a vector picture is painted at that size.
        const PictureRef found = FindPicture(picture);
        source_ = found.texture;
        sourceUv_ = found.uv;
        if (found.sprite && found.sprite->vector) {
            if (TexturePtr painted = Sprites::Rasterise(*found.sprite->vector, shown_->texture->Width(),
                                                        shown_->texture->Height(), picture)) {
                source_ = std::move(painted);
                // The painted texture holds this picture alone, so the uv range of the found one
                // no longer applies.
                sourceUv_ = {0, 0, 1, 1};
            }
        }
        whole = true;
    }
    SDL_Surface* out = shown_->texture->Surface();
    const int ow = out->w, oh = out->h;
    const float kx = static_cast<float>(mask.Width()) / static_cast<float>(ow);
    const float ky = static_cast<float>(mask.Height()) / static_cast<float>(oh);
    // The shown pixels the changed mask pixels reach (each mixes its nearest mask pixels), bottom up.
    PixelRect region{0, 0, ow, oh};
    if (!whole) {
        if (dirty.Empty()) return shown_;
        // Widened by one mask pixel a side, as ShownAt mixes neighbours. With 100 mask pixels over
        // 400 shown, kx is 0.25, and dirty 10..12 becomes 9 / 0.25 = 36 to 13 / 0.25 = 52.
        region = {std::max(0, static_cast<int>(std::floor(static_cast<float>(dirty.x0 - 1) / kx))),
                  std::max(0, static_cast<int>(std::floor(static_cast<float>(dirty.y0 - 1) / ky))),
                  std::min(ow, static_cast<int>(std::ceil(static_cast<float>(dirty.x1 + 1) / kx))),
                  std::min(oh, static_cast<int>(std::ceil(static_cast<float>(dirty.y1 + 1) / ky)))};
    }
    // The picture (white when it has none) with the mask as its alpha; texture rows run top down.
    const SDL_Surface* in = source_ ? source_->Surface() : nullptr;
    const UvRect uv = sourceUv_;
    for (int y = region.y0; y < region.y1; ++y) {
        const int row = oh - 1 - y;
        auto* dst = static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(row) * out->pitch;
        const uint8_t* src = nullptr;
        if (in != nullptr) {
            const float v =
                uv.v0 + (uv.v1 - uv.v0) * (static_cast<float>(row) + 0.5f) / static_cast<float>(oh);
            const int sy = std::clamp(static_cast<int>(v * static_cast<float>(in->h)), 0, in->h - 1);
            src = static_cast<const uint8_t*>(in->pixels) + static_cast<ptrdiff_t>(sy) * in->pitch;
        }
        const float my = (static_cast<float>(y) + 0.5f) * ky;
        for (int x = region.x0; x < region.x1; ++x) {
            // Both surfaces are addressed as four bytes a pixel with alpha last; another format
            // would need other offsets.
            uint8_t* p = dst + x * 4;
            const uint8_t* q = nullptr;
            if (src != nullptr) {
                const float u =
                    uv.u0 + (uv.u1 - uv.u0) * (static_cast<float>(x) + 0.5f) / static_cast<float>(ow);
                q = src + std::clamp(static_cast<int>(u * static_cast<float>(in->w)), 0, in->w - 1) * 4;
            }
            p[0] = q ? q[0] : 255;
            p[1] = q ? q[1] : 255;
            p[2] = q ? q[2] : 255;
            const float shown = ShownAt(mask, (static_cast<float>(x) + 0.5f) * kx, my);
            // Computed from the source's alpha, never from the alpha already written, so redoing a
            // pixel does not fade it further and Restore can bring it back. Source alpha 200 at
            // half shown gives 100.
            p[3] = static_cast<uint8_t>(std::lround(static_cast<float>(q ? q[3] : 255) * shown));
        }
    }
    // Only the shown pixels redone; `region` runs bottom up, the texture's rows top down.
    shown_->texture->MarkChanged({region.x0, oh - region.y1, region.x1, oh - region.y0});
    return shown_;
}

SpriteQuad ScratchSurface::Quad() const {
    SpriteQuad q;
    q.picture = picture;
    q.color = color;
    const float hw = size_.x * 0.5f, hh = size_.y * 0.5f;
    // Same corner order as SpriteQuad::corners. Without a node the corners stay in local units.
    const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i)
        q.corners[i] = GetNode() ? GetNode()->TransformPoint(local[i]).xy() : local[i];
    return q;
}

}  // namespace Engine
