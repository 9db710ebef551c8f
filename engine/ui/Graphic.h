// What draws on a canvas: the Graphic base (colour, raycast target) and its kinds: Image (sprite, fill,
// alpha-hit threshold, material), Text (SDL2_ttf, alignment, <color> tags), the spotlight overlay with
// its touch-through hole, and RectMask, which clips its subtree to its rectangle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace Engine {

class RectTransform;
class Node;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // A multiplier set by buttons for press feedback, kept apart from `color` so tweens of the colour
    // and the feedback do not overwrite each other.
    Color stateTint = Color::White();

    RectTransform* Rect() const;
    // Adds this graphic; `alpha` is the product of the canvas groups above.
    virtual void Draw(DrawList& list, float alpha);
    // Whether a world point (in the canvas's space) hits this graphic; the rectangle by default.
    virtual bool HitTest(Vec3 world) const;

protected:
    void Awake() override;
    Color DrawColor(float alpha) const;

private:
    // The node's rect transform as last found, and the world's structure version then: destroying a
    // component changes that version, so while it holds the answer stands. A copy of the graphic starts
    // without it (it belongs to another node).
    struct RectMemo {
        RectTransform* rect = nullptr;
        uint64_t structure = 0;
        RectMemo() = default;
        RectMemo(const RectMemo&) {}
        RectMemo& operator=(const RectMemo&) {
            rect = nullptr;
            return *this;
        }
    };
    mutable RectMemo rect_;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A removable look applied on top of an image's colour.
struct Material {
    std::string name;
    Color tint = Color::White();
};
using MaterialPtr = std::shared_ptr<Material>;

class Image : public Graphic {
public:
    SpritePtr sprite;  // none: a flat rectangle of `color`
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;       // 0..1
    bool fillClockwise = true;  // radial: from the top, clockwise
    // Hits need at least this much opacity in the sprite under the point (0: the whole rectangle).
    float alphaHitTestMinimumThreshold = 0;
    MaterialPtr material;  // null: none

    // The rectangle takes the sprite's size in pixels.
    void SetNativeSize();
    void Draw(DrawList& list, float alpha) override;
    bool HitTest(Vec3 world) const override;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One line of text, or several separated by '\n', laid out in the rectangle. Rich text: <color=#RRGGBB>,
// <color=#RRGGBBAA> or <color=name> (red, green, blue, white, black, yellow, orange) ... </color>.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 36;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;

    void Draw(DrawList& list, float alpha) override;

    struct Run {
        std::string text;
        Color color;
    };
    // The coloured runs of each line, tags removed.
    static std::vector<std::vector<Run>> Parse(const std::string& text, bool rich, Color base);

private:
    struct Cached {
        TexturePtr texture;
        Color color;
        Vec2 offset;  // pixels from the text block's top-left
        Vec2 size;    // pixels
    };
    std::string cachedText_;
    int cachedPixels_ = 0;
    TextAnchor cachedAlignment_ = TextAnchor::MiddleCenter;
    bool cachedRich_ = true;
    Color cachedBase_;
    Vec2 blockSize_;  // pixels
    std::vector<Cached> cache_;
};

// Clips everything below its node to its rectangle, both for drawing and for hits.
class RectMask : public Component {};

// A full-screen dark overlay with a see-through hole around `target`'s rectangle: the overlay swallows
// touches, the hole lets them through to what lies below.
class SpotlightMask : public Graphic {
public:
    Ref<Node> target;  // the hole follows this node's rectangle (its position and scale)
    bool elliptical = true;
    float cornerRadius = 0;  // a rectangular hole's rounded corners, in the target's local units

    SpotlightMask() { color = Color(0, 0, 0, 0.7f); }
    void Draw(DrawList& list, float alpha) override;
    bool HitTest(Vec3 world) const override;
    bool InHole(Vec3 world) const;
};

}  // namespace Engine
