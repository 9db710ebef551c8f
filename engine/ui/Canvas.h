// Canvases: the roots that user-interface rectangles are laid out and drawn in. A camera canvas fills
// the main camera's view in the world: its root scale converts canvas units to world units (a
// rectangle's world size is its size times that scale). An overlay canvas draws over everything in
// screen points. The canvas scaler picks the canvas size from the screen; canvas groups fade and lock
// whole subtrees.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // A canvas under another canvas draws with its own sorting only when this is set.
    bool overrideSorting = false;

    // Screen-space canvases: sets the root's position, scale and size from the screen, the main camera
    // and the scaler. Runs when the canvas wakes and at the start of every frame; call it after changing
    // the scaler to see the effect at once. World-space canvases are left as they are.
    void Refresh();
    // The same for a canvas known to be a root (the presentation keeps the roots): no walk up to check.
    void FitToScreen();

    // Pixels per canvas unit (the scaler's factor).
    float ScaleFactor() const { return scaleFactor_; }
    // The canvas that decides this one's sorting (itself unless nested without overrideSorting).
    const Canvas* SortingCanvas() const;
    const Canvas* RootCanvas() const;
    SortKey Key() const;
    bool IsOverlay() const { return RootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    float scaleFactor_ = 1;
};

// A screen point (pixels, origin bottom-left) in the space `node` is drawn in: screen points under an
// overlay canvas, world units (z 0) everywhere else.
Vec3 ScreenToCanvasSpace(const Node* node, Vec2 screen);

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize fits the reference resolution to a screen of another shape: a blend of width
// and height (matchWidthOrHeight), Expand (the whole reference rectangle is always on screen and the
// canvas grows along the longer side), or Shrink (the canvas never exceeds the reference; it is cut).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{800, 600};  // canvas units the screen is taken to have
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height, between: a blend of both
    float scaleFactor = 1;         // ConstantPixelSize: pixels per canvas unit

    // Pixels per canvas unit for a screen of `width` x `height` pixels.
    float FactorFor(int width, int height) const;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;             // multiplies the opacity of everything below
    bool interactable = true;    // buttons below react only when every group above says so
    bool blocksRaycasts = true;  // false: nothing below can be hit

    // The product of the alpha of every group on `node` and its ancestors; whether all are interactable,
    // and whether all block raycasts. Disabled groups count as absent.
    static float AlphaOf(const Node* node);
    static bool InteractableAt(const Node* node);
    static bool BlocksRaycastsAt(const Node* node);
};

}  // namespace Engine
