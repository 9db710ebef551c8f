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

// SpriteQuad corners run from the picture's bottom-left; the list wants them from its top-left.
void ListCorners(const SpriteQuad& q, Vec2 (&corners)[4]) {
    corners[0] = q.corners[3], corners[1] = q.corners[2], corners[2] = q.corners[1],
    corners[3] = q.corners[0];
}

// With `join`, quads that follow each other with one texture share one command.
void AddQuad(DrawList& list, const PictureRef& picture, const SpriteQuad& q, Color color, bool join = false) {
    Vec2 corners[4];
    ListCorners(q, corners);
    TexturePtr vectorFrame;
    const TexturePtr* texture = &picture.texture;
    UvRect uv = picture.uv;
    if (picture.sprite && picture.sprite->vector) {
        SpriteFrame frame = picture.sprite->At(list.View(), corners);
        vectorFrame = std::move(frame.texture);
        texture = &vectorFrame;
        uv = frame.uv;
    }
    if (join)
        list.AddJoinedQuad(*texture, corners, color, uv);
    else
        list.AddQuad(*texture, corners, color, uv);
}
void AddQuad(DrawList& list, const PictureRef& picture, const SpriteQuad& q) {
    AddQuad(list, picture, q, q.color);
}

void AddQuads(DrawList& list, const std::vector<SpriteQuad>& quads) {
    // Neighbouring quads often show the same picture: look it up once.
    const std::string* name = nullptr;
    PictureRef picture;
    for (const SpriteQuad& q : quads) {
        if (name == nullptr || *name != q.picture) {
            name = &q.picture;
            picture = FindPicture(q.picture);
        }
        AddQuad(list, picture, q);
    }
}

// Quads that all show `picture`, joined into commands of one texture: a whole command at once unless
// the picture is drawn from rasterisations chosen by each quad's size.
void AddJoinedQuads(DrawList& list, const PictureRef& picture, const std::vector<SpriteQuad>& quads) {
    if (picture.sprite && picture.sprite->vector) {
        for (const SpriteQuad& q : quads) AddQuad(list, picture, q, q.color, true);
        return;
    }
    list.AddJoinedQuads(picture.texture, picture.uv, quads.size(),
                        [&quads](size_t i, Vec2(&corners)[4], Color& tint) {
                            ListCorners(quads[i], corners);
                            tint = quads[i].color;
                        });
}
}  // namespace

void SetPictureLookup(PictureLookup lookup) {
    Lookup() = std::move(lookup);
}

PictureRef FindPicture(const std::string& name) {
    if (const PictureLookup& lookup = Lookup()) return lookup(name);
    if (SpritePtr sprite = Sprites::Get(name)) return {sprite->texture, sprite->Uv(), sprite};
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
    AddQuads(list, quads);
}

namespace {
// Draws the `Source` component on `self`'s node: its quads on its own sorting layer and order.
template <class Source, class Sorting, class Quads>
void DrawSibling(const Component& self, DrawList& list, Sorting sorting, Quads quads) {
    Source* source = self.GetComponent<Source>();
    if (source == nullptr) return;
    Keyed(list, sorting(*source));
    AddQuads(list, quads(*source));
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

// Every quad of a system shows its picture: looked up once, and the quads of one texture are one command.
void ParticleDrawer::Draw(DrawList& list) {
    ParticleSystem* system = GetComponent<ParticleSystem>();
    if (system == nullptr) return;
    Keyed(list, system->def.sorting);
    AddJoinedQuads(list, FindPicture(system->def.picture), system->Quads());
}

void LineDrawer::Draw(DrawList& list) {
    DrawSibling<LineRenderer>(
        *this, list, [](LineRenderer& l) { return l.sorting; }, [](LineRenderer& l) { return l.Geometry(); });
}

void ScratchDrawer::Draw(DrawList& list) {
    auto* surface = GetComponent<ScratchSurface>();
    if (surface == nullptr || surface->Mask() == nullptr) return;
    const SpritePtr& shown = surface->SyncPicture();
    list.SetSortKey(Key());
    AddQuad(list, {shown ? shown->texture : nullptr, {}, nullptr}, surface->Quad());
}

}  // namespace Engine
