// Layout: the small declarative helpers the scene builders share. Each call adds one laid-out piece
// under `parent`, in canvas units of the parent's rectangle.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Content::Layout {

// A rectangle of `size` at `pos` from its parent's centre.
inline Engine::Node* Box(Engine::Node* parent, const std::string& name, Engine::Vec2 pos, Engine::Vec2 size) {
    Engine::Node* n = Engine::Node::Create(name, parent);
    Engine::RectTransform* rt = Engine::RectTransform::Ensure(n);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return n;
}

// A rectangle stretched over its parent's whole rectangle.
inline Engine::Node* Fill(Engine::Node* parent, const std::string& name) {
    Engine::Node* n = Engine::Node::Create(name, parent);
    Engine::RectTransform::Ensure(n)->Stretch();
    return n;
}

// Puts a picture (none for a plain colour) on `n`; `touch` makes it a raycast target.
inline Engine::Image* Show(Engine::Node* n, const std::string& sprite,
                           Engine::Color color = Engine::Color::White(), bool touch = false) {
    auto* image = n->AddComponent<Engine::Image>();
    image->color = color;
    if (!sprite.empty()) image->sprite = Engine::Sprites::Get(sprite);
    image->raycastTarget = touch;
    return image;
}

// The reference screen every scene of the game lays out against, in canvas units.
inline constexpr Engine::Vec2 kReferenceScreen{2208, 1242};
// From its centre to its left or right edge.
inline constexpr float kHalfWidth = kReferenceScreen.x / 2;
// Canvas units a world unit covers: the reference screen's height over the camera's view, 10 world units
// high.
inline constexpr float kCanvasPerWorld = kReferenceScreen.y / 10;

// A root canvas scaled from the reference screen (width and height weighed alike).
inline Engine::Node* ReferenceCanvas(const std::string& name) {
    Engine::Node* n = Engine::Node::Create(name);
    auto* scaler = n->AddComponent<Engine::CanvasScaler>();
    scaler->referenceResolution = kReferenceScreen;
    scaler->matchWidthOrHeight = 0.5f;
    n->AddComponent<Engine::Canvas>();
    return n;
}

}  // namespace Content::Layout
