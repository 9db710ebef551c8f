// ScratchSurface: a picture on its node whose visibility is a ScratchMask, scratched by a brush that
// follows the touch (while input is on and the touch is held) or a node. Stamps run in LateUpdate (after
// input and tweens), along the path since the previous frame and clipped to the picture's rectangle; the
// erased fraction is reported after the frame's stamps and after Fill or Clear. Sizes are the node's
// local units (world units at scale 1). The surface keeps its picture with the mask applied as a texture
// of the mask's size, uploaded only where the mask changed; a ScratchDrawer draws it in the world, or a
// user-interface image shows it (ScratchManager sets the image's sprite to it).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ScratchMask.h"
#include "engine/effects/SpriteQuad.h"
#include "engine/render/Sprite.h"

namespace Engine {

class Node;

class ScratchSurface : public Component {
public:
    ScratchSurface() = default;
    ScratchSurface(const ScratchSurface& other);

    // Sizes the picture (local units, centred on the node) and its mask (pixels); clears the mask.
    void Initialize(Vec2 size, int maskWidth, int maskHeight);

    void SetMode(ScratchBrushMode m) { mode = m; }
    void SetInput(bool enabled);
    void SetAutoScratch(bool on) { autoScratch = on; }
    void SetFollow(Node* node) { follow = node; }
    void SetBrushScale(Vec2 scale) { brushScale = scale; }
    // Everything erased / nothing erased; both report at once.
    void Fill();
    void Clear();

    // Scratches along a world-space segment now (reports at the end of the frame's stamps).
    void ScratchLine(Vec2 worldFrom, Vec2 worldTo);

    // The picture's size on the screen now, pixels.
    Vec2 ShownPixels() const;
    float Progress() const { return mask_ ? mask_->ErasedFraction() : 0; }
    ScratchMask* Mask() const { return mask_.get(); }
    // World point -> mask pixel coordinates.
    Vec2 ToMask(Vec2 world) const;
    // The picture's quad in world units, tinted by the surface colour (the mask applies on top).
    SpriteQuad Quad() const;
    // The picture (white when it has none) with the mask as its alpha, brought up to date: the changed
    // region of the mask, or all of it after Initialize or a change of `picture`. The texture has as many
    // pixels as the surface covered on screen when it was made (at least the mask's, at most 2048 a
    // side), with the mask mixed smoothly between its pixels and a vector picture painted at that size,
    // so neither shows steps on a large screen. Rows of the texture run top down. Its sprite is named after
    // `picture`. Null before Initialize. Runs after each frame's stamps and after Fill and Clear; call it
    // after editing the mask directly.
    const SpritePtr& SyncPicture();

    // Erased fraction, 0..1, each frame it changes and after Fill and Clear.
    Event<float> OnProgress;

    std::string picture;
    Color color;
    ScratchBrushMode mode = ScratchBrushMode::Erase;
    float brushRadius = 0.3f;  // local units at brush scale 1
    Vec2 brushScale{1, 1};
    bool inputEnabled = false;
    bool autoScratch = false;
    Ref<Node> follow;

protected:
    void LateUpdate() override;

private:
    void Report();
    Vec2 size_{1, 1};
    std::shared_ptr<ScratchMask> mask_;
    SpritePtr shown_;           // the masked picture; a new one for each mask
    std::string shownPicture_;  // the `picture` it was made from
    TexturePtr source_;         // `picture`'s pixels, at the shown size for a vector picture
    UvRect sourceUv_;
    bool hasLast_ = false;
    Vec2 lastBrush_;  // mask pixels
    bool changed_ = false;
};

}  // namespace Engine
