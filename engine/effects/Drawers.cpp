#include "engine/effects/Drawers.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/ScratchSurface.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonComponent.h"

namespace Engine {

namespace {
PictureLookup& Lookup() {
    static PictureLookup lookup;
    return lookup;
}

void Keyed(DrawList& list, const SortingKey& sorting) {
    list.SetSortKey({false, SortingLayers::Value(sorting.layer), sorting.order});
}

void AddQuad(DrawList& list, const PictureRef& picture, const SpriteQuad& q, Color color) {
    // SpriteQuad corners run from the picture's bottom-left; the list wants them from its top-left.
    const Vec2 corners[4] = {q.corners[3], q.corners[2], q.corners[1], q.corners[0]};
    list.AddQuad(picture.texture, corners, color, picture.uv);
}
void AddQuad(DrawList& list, const PictureRef& picture, const SpriteQuad& q) {
    AddQuad(list, picture, q, q.color);
}
}  // namespace

void SetPictureLookup(PictureLookup lookup) {
    Lookup() = std::move(lookup);
}

PictureRef FindPicture(const std::string& name) {
    if (const PictureLookup& lookup = Lookup()) return lookup(name);
    if (SpritePtr sprite = Sprites::Get(name)) return {sprite->texture, sprite->Uv()};
    return {};
}

TexturePtr TextureFromPixels(int width, int height, const std::vector<uint8_t>& rgba, std::string name) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return nullptr;
    TexturePtr texture = Texture::Create(width, height, std::move(name));
    if (!texture) return nullptr;
    SDL_Surface* s = texture->Surface();
    for (int y = 0; y < height; ++y) {
        std::copy_n(&rgba[static_cast<size_t>(y) * width * 4], static_cast<size_t>(width) * 4,
                    static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    }
    texture->MarkChanged();
    return texture;
}

void AddSpriteQuads(DrawList& list, const std::vector<SpriteQuad>& quads) {
    for (const SpriteQuad& q : quads) AddQuad(list, FindPicture(q.picture), q);
}

namespace {
// Draws the `Source` component on `self`'s node: its quads on its own sorting layer and order.
template <class Source, class Sorting, class Quads>
void DrawSibling(const Component& self, DrawList& list, Sorting sorting, Quads quads) {
    Source* source = self.GetComponent<Source>();
    if (source == nullptr) return;
    Keyed(list, sorting(*source));
    AddSpriteQuads(list, quads(*source));
}
}  // namespace

void SkeletonDrawer::Draw(DrawList& list) {
    DrawSibling<SkeletonComponent>(
        *this, list, [](SkeletonComponent& s) { return s.sorting; },
        [](SkeletonComponent& s) -> const std::vector<SpriteQuad>& { return s.Posed(); });
}

void UISkeletonDrawer::Draw(DrawList& list, float alpha) {
    const UISkeleton* skeleton = GetComponent<UISkeleton>();
    if (skeleton == nullptr) return;
    // The tint multiplies each slot's colour, as an image's colour multiplies its picture.
    const Color tint = DrawColor(alpha);
    if (tint.a <= 0) return;
    for (const SpriteQuad& q : skeleton->Posed()) {
        const Color c{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * tint.a};
        AddQuad(list, FindPicture(q.picture), q, c);
    }
}

void ParticleDrawer::Draw(DrawList& list) {
    DrawSibling<ParticleSystem>(
        *this, list, [](ParticleSystem& p) { return p.def.sorting; },
        [](ParticleSystem& p) -> const std::vector<SpriteQuad>& { return p.Quads(); });
}

void LineDrawer::Draw(DrawList& list) {
    DrawSibling<LineRenderer>(
        *this, list, [](LineRenderer& l) { return l.sorting; }, [](LineRenderer& l) { return l.Geometry(); });
}

void ScratchDrawer::Draw(DrawList& list) {
    auto* surface = GetComponent<ScratchSurface>();
    if (surface == nullptr || surface->Mask() == nullptr) return;
    ScratchMask& mask = *surface->Mask();
    PixelRect dirty = mask.TakeDirty();
    if (!maskTexture_ || maskSeen_ != &mask) {
        maskTexture_ = Texture::Create(mask.Width(), mask.Height(), surface->picture + "#mask");
        maskSeen_ = &mask;
        dirty = {0, 0, mask.Width(), mask.Height()};
    }
    if (maskTexture_ && !dirty.Empty()) {
        // The picture (white when it has none) with the mask as its alpha; texture rows run top down.
        const PictureRef picture = FindPicture(surface->picture);
        const SDL_Surface* source = picture.texture ? picture.texture->Surface() : nullptr;
        const UvRect uv = picture.uv;
        SDL_Surface* pixels = maskTexture_->Surface();
        const float w = static_cast<float>(mask.Width()), h = static_cast<float>(mask.Height());
        for (int y = dirty.y0; y < dirty.y1; ++y) {
            const int row = mask.Height() - 1 - y;
            auto* out = static_cast<uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(row) * pixels->pitch;
            const uint8_t* in = nullptr;
            if (source != nullptr) {
                const float v = uv.v0 + (uv.v1 - uv.v0) * (static_cast<float>(row) + 0.5f) / h;
                const int sy =
                    std::clamp(static_cast<int>(v * static_cast<float>(source->h)), 0, source->h - 1);
                in = static_cast<const uint8_t*>(source->pixels) + static_cast<ptrdiff_t>(sy) * source->pitch;
            }
            for (int x = dirty.x0; x < dirty.x1; ++x) {
                uint8_t* p = out + x * 4;
                const uint8_t* q = nullptr;
                if (in != nullptr) {
                    const float u = uv.u0 + (uv.u1 - uv.u0) * (static_cast<float>(x) + 0.5f) / w;
                    q = in +
                        std::clamp(static_cast<int>(u * static_cast<float>(source->w)), 0, source->w - 1) * 4;
                }
                p[0] = q ? q[0] : 255;
                p[1] = q ? q[1] : 255;
                p[2] = q ? q[2] : 255;
                const int shown = 255 - mask.At(x, y);
                p[3] = static_cast<uint8_t>((q ? q[3] : 255) * shown / 255);
            }
        }
        maskTexture_->MarkChanged();
    }
    list.SetSortKey(Key());
    AddQuad(list, {maskTexture_, {}}, surface->Quad());
}

}  // namespace Engine
