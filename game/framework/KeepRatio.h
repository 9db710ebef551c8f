// KeepRatio: sizes a user-interface rectangle to a sample rectangle while keeping its content's aspect
// ratio: covering the sample, fitting inside it, or matching its width or height.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Veko::Common {

class KeepRatio : public Engine::Component {
public:
    enum class Mode { FullSample = 0, FullObject = 1, FullWidth = 2, FullHeight = 3 };

    Engine::Ref<Engine::RectTransform> sampleRect;
    Mode mode = Mode::FullSample;
    Engine::Vec2 size{1, 1};  // the content's own width and height: only their ratio counts
    bool playAwake = true;    // resize when first active

    Engine::RectTransform* SampleRect() const { return sampleRect.Get(); }
    Mode& Mode1() { return mode; }
    Engine::Vec2& Size() { return size; }
    bool& PlayAwake() { return playAwake; }
    Engine::RectTransform* RectTrans();

    // Centres the anchors and sets the size by the mode (canvas units). A missing rectangle or a
    // content size with a zero side is logged and changes nothing.
    void Resize();

protected:
    void Awake() override {
        if (playAwake) Resize();
    }

private:
    Engine::Ref<Engine::RectTransform> rectTrans;
};

}  // namespace Veko::Common
