// TutorialSettings: the tutorial pointer's tunable values, a shared settings asset loaded once by name.
// Phases write the delays at run time; a written value stays in force for every later pointer.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace Veko::Tutorial {

class TutorialSettings : public Engine::Asset {
public:
    static constexpr const char* AssetName = "Tutorial setting";

    std::string sortingLayer;                      // of the tutorial canvas; its effects draw on it too
    int orderInLayer = 0;                          // the canvas's order; the effects use this + 1
    Engine::Vec2 referenceResolution{2208, 1242};  // the canvas scaler's, canvas units
    float delayStartTime = 3;                      // seconds idle before an armed pointer first shows
    float noReactTime = 5;                         // seconds idle before it shows again after a touch
    float pointerScale = 1;                        // uniform scale of the hand picture
    float pointerVelocity = 7;                     // world units per second of a drag demonstration
    Engine::SpritePtr spinArrowSprite;             // replaces the spin arrow's pictures when set
    int focusExpand = 50;                          // canvas units added around a focus target
    float focusAlpha = 0.66f;                      // opacity of the focus overlay

    const std::string& SortingLayer() const { return sortingLayer; }
    int OrderInLayer() const { return orderInLayer; }
    Engine::Vec2 ReferenceResolution() const { return referenceResolution; }
    float DelayStartTime() const { return delayStartTime; }
    void SetDelayStartTime(float value) { delayStartTime = value; }
    float NoReactTime() const { return noReactTime; }
    void SetNoReactTime(float value) { noReactTime = value; }
    float PointerScale() const { return pointerScale; }
    float PointerVelocity() const { return pointerVelocity; }
    void SetPointerVelocity(float value) { pointerVelocity = value; }
    const Engine::SpritePtr& SpinArrowSprite() const { return spinArrowSprite; }
    void SetSpinArrowSprite(Engine::SpritePtr value) { spinArrowSprite = std::move(value); }
    int FocusExpand() const { return focusExpand; }
    void SetFocusExpand(int value) { focusExpand = value; }
    float FocusAlpha() const { return focusAlpha; }
    void SetFocusAlpha(float value) { focusAlpha = value; }

    // Forces the tutorial manager's creation (and with it the loading of this asset).
    static void Preload();
};

}  // namespace Veko::Tutorial
