// A test stand-in with the members the component tween adapters read: those of images, texts, canvas
// groups, sprite renderers, rect layouts and cameras of the user-interface module.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Testing {

struct Widget : Engine::Component {
    Engine::Color color = Engine::Color(1, 1, 1, 1);
    float fillAmount = 1;
    float alpha = 1;
    float orthographicSize = 5;
    std::string text;
    Engine::Vec2 AnchoredPosition() const { return anchored; }
    void SetAnchoredPosition(Engine::Vec2 v) { anchored = v; }
    Engine::Vec2 SizeDelta() const { return size; }
    void SetSizeDelta(Engine::Vec2 v) { size = v; }
    Engine::Vec2 anchored{0, 0};
    Engine::Vec2 size{100, 50};
};

}  // namespace Testing
