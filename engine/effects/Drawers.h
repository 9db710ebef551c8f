// Drawers: the renderer components that hand skeleton, particle, line and scratch geometry (SpriteQuads)
// to the frame's draw list. Each draws the matching component on its own node, on that component's
// sorting layer and order. Pictures are looked up by name through one hook; without a hook they come
// from the sprite registry when the tree has one (an SVG or PNG in the assets, else its placeholder), and
// otherwise a quad draws as flat colour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/effects/SpriteQuad.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Texture;

// A picture: its texture (null: flat colour) and where in the texture it lies; with its sprite when it
// has one, so a vector picture is drawn from a rasterisation at the size it covers.
struct PictureRef {
    TexturePtr texture;
    UvRect uv;
    SpritePtr sprite;
};
using PictureLookup = std::function<PictureRef(const std::string& picture)>;
void SetPictureLookup(PictureLookup lookup);
// The picture called `name`, through the hook or the registry.
PictureRef FindPicture(const std::string& name);

// A texture from RGBA pixels (rows top down); null if it cannot be made.
TexturePtr TextureFromPixels(int width, int height, const std::vector<uint8_t>& rgba, std::string name);

// Adds `quads` in their order, each with its picture's texture and its colour.
void AddSpriteQuads(DrawList& list, const std::vector<SpriteQuad>& quads);

// Each draws the component of its name on the same node.
class SkeletonDrawer : public Renderer {
public:
    void Draw(DrawList& list) override;
};
class ParticleDrawer : public Renderer {
public:
    void Draw(DrawList& list) override;
};
class LineDrawer : public Renderer {
public:
    void Draw(DrawList& list) override;
};

// Draws the UISkeleton on its node inside its canvas: in the canvas's draw order (hierarchy order, on
// the canvas's sorting), faded by the canvas groups above and clipped by the rect masks above, like an
// image. Not a raycast target unless set to be one (then its rectangle is hit).
class UISkeletonDrawer : public Graphic {
public:
    UISkeletonDrawer() { raycastTarget = false; }
    void Draw(DrawList& list, float alpha) override;
};

// Draws the surface's masked picture (ScratchSurface::SyncPicture) as a world picture.
class ScratchDrawer : public Renderer {
public:
    void Draw(DrawList& list) override;
};

}  // namespace Engine
