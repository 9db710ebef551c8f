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
    void BuildDrawList(DrawList& list);
    // Clears `target` to the camera's background and draws the scene into it.
    void RenderTo(RenderTarget& target);
    // The topmost raycast target under a screen point, honouring canvas groups, masks, alpha-hit
    // thresholds and the spotlight's hole; nullptr for none.
    Node* Raycast(Vec2 screen);
    void RefreshCanvases();

private:
    Presentation();
    struct Drawn {
        Graphic* graphic;
        const Canvas* canvas;
        float alpha;
    };
    // Every graphic in draw order (the list is left sorted).
    std::vector<Drawn> Collect(DrawList* list);
    void InputPhase();
    void DrawPhase();

    EventSystem events_;
    RenderTarget* target_ = nullptr;
    bool batched_ = true;
    DrawList list_;
};

}  // namespace Engine
