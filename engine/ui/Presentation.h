// The presentation of one world: each frame it refreshes the screen-space canvases and runs the pointer
// input (input phase), and builds the draw list from the scene and draws it to the attached target (draw
// phase). It also answers hit tests: the topmost raycast target under a screen point. Created on first
// use for a world and kept alive by that world's frame systems.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/render/DrawList.h"

namespace Engine {

class World;
class Canvas;
class Graphic;
class RenderTarget;
class Renderer;
class Component;
class CanvasGroup;
class RectTransform;

class Presentation {
public:
    static Presentation& Of(World& world);

    EventSystem& Events() { return events_; }
    // Drawn into every frame (not owned; nullptr: nothing is drawn, as in headless tests).
    void SetTarget(RenderTarget* target) { target_ = target; }
    RenderTarget* Target() const { return target_; }
    // Batching can be switched off to compare.
    void SetBatching(bool batched) { batched_ = batched; }

    // The scene's drawing for this moment, sorted: world pictures and canvases by sorting layer and order,
    // canvases in hierarchy order among equals, overlays last.
    void BuildDrawList(DrawList& list, bool still = false);
    // Clears `target` to the camera's background and draws the scene into it.
    void RenderTo(RenderTarget& target);
    // The same for a picture taken on its own (a screenshot): every vector picture is rasterised at the
    // size it is drawn at, as no later frame comes to sharpen what a frame's budget left soft.
    void RenderStill(RenderTarget& target);
    // The topmost raycast target under a screen point, honouring canvas groups, masks, alpha-hit
    // thresholds and the spotlight's hole; nullptr for none.
    Node* Raycast(Vec2 screen);
    void RefreshCanvases();

private:
    Presentation();
    // One step of a canvas's drawing, in hierarchy order: a graphic to draw, or the start or end of a
    // canvas group over a subtree, or of a mask (hits are cut from the node itself down, drawing is
    // clipped from its children down).
    struct Op {
        enum Kind : uint8_t { Draw, Group, EndGroup, Mask, EndMask, Clip, EndClip } kind;
        Component*
            component;  // the Graphic, the CanvasGroup (at both ends) or the masked node's RectTransform
    };
    struct SortingCanvas {
        Canvas* canvas;
        const Canvas* root;  // its root canvas, whose render mode places it
        std::vector<Op> ops;
        // Enabled groups and masks on the nodes above the canvas: they block or cut its hits.
        std::vector<CanvasGroup*> groupsAbove;
        std::vector<RectTransform*> masksAbove;
    };
    // What the tree holds for drawing, rebuilt by one walk only when the world's structure changed (or a
    // canvas's overrideSorting did); between changes a frame reads these lists and searches nothing.
    struct Index {
        uint64_t world = 0;
        uint64_t version = 0;
        std::vector<Canvas*> canvases;       // every live canvas, hierarchy order
        std::vector<Canvas*> roots;          // the live root canvases (fitted to the screen each frame)
        std::vector<bool> overrideSorting;   // each canvas's flag when the index was built
        std::vector<SortingCanvas> sorting;  // canvases that sort on their own, hierarchy order
        std::vector<Renderer*> renderers;    // live world drawables, hierarchy order
    };
    const Index& CurrentIndex(World& world);
    void RebuildIndex(World& world);
    struct Placed {
        SortKey key;
        const SortingCanvas* s;
    };
    // The canvases that sort on their own, in drawing order.
    static void SortCanvases(const Index& index, std::vector<Placed>& canvases);
    // Adds the scene's drawing to `list` and sorts it.
    void Collect(DrawList& list);
    void InputPhase();
    void DrawPhase();

    // Kept between frames so that a frame allocates nothing once they have grown.
    struct Scratch {
        std::vector<Placed> canvases;
        std::vector<float> alphas;
        std::vector<Canvas*> roots;
    };

    Index index_;
    Scratch scratch_;
    EventSystem events_;
    RenderTarget* target_ = nullptr;
    bool batched_ = true;
    DrawList list_;
};

}  // namespace Engine
