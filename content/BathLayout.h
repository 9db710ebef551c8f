// The bath's layout vocabulary: each call adds one laid-out piece (a box, a picture, a button, a
// character, a canvas on its own sorting layer) under a parent, in canvas units of the 2208x1242
// reference screen, so the bath's screens read like their layout. Header only.
#pragma once

#include <string>

#include "content/Layout.h"
#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/ButtonSound.h"
#include "game/toolkit/AnimationSkeletonController.h"

namespace Content::BathLayout {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;

// Canvas units per world unit on the reference screen (the camera shows 10 world units of height).
using Layout::kCanvasPerWorld;

// Sorting layers of the bath, bottom up: the characters' skeletons, what stands in front of them (tub
// front, tools, lists), and what covers everything (close-ups, quit, blocker). Defined once by Define().
inline constexpr const char* kCharacters = "BathCharacters";
inline constexpr const char* kFront = "BathFront";
inline constexpr const char* kTop = "BathTop";

inline Node* Place(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = Node::Create(name, parent);
    Engine::RectTransform* rt = Engine::RectTransform::Ensure(n);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return n;
}

inline Node* Fill(Node* parent, const std::string& name) {
    Node* n = Node::Create(name, parent);
    Engine::RectTransform::Ensure(n)->Stretch();
    return n;
}

// An image of the picture `sprite` (flat `color` when empty) on `node`.
inline Engine::Image* Show(Node* node, const std::string& sprite, Color color = Color::White()) {
    auto* image = node->AddComponent<Engine::Image>();
    image->color = color;
    if (!sprite.empty()) image->sprite = Engine::Sprites::Get(sprite);
    return image;
}

// A picture that takes no touches.
inline Engine::Image* Art(Node* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                          Vec2 size) {
    Engine::Image* image = Show(Place(parent, name, pos, size), sprite);
    image->raycastTarget = false;
    return image;
}

// A button showing `sprite`, with the click sound.
inline Engine::Button* PictureButton(Node* parent, const std::string& name, const std::string& sprite,
                                     Vec2 pos, Vec2 size) {
    Node* n = Place(parent, name, pos, size);
    Show(n, sprite);
    auto* button = n->AddComponent<Engine::Button>();
    n->AddComponent<ButtonSound>();
    return button;
}

// A clear button: taps on what lies beneath it (a character) reach the game.
inline Engine::Button* TapZone(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Show(Place(parent, name, pos, size), "", Color(1, 1, 1, 0));
    return parent->Find(name)->AddComponent<Engine::Button>();
}

// A world particle system at a canvas position, its settings in world units, drawn on `layer` at `order`.
inline Engine::ParticleSystem* Particles(Node* parent, const std::string& name, Vec2 pos,
                                         Engine::ParticleDef def, const char* layer, int order) {
    Node* n = Place(parent, name, pos, {10, 10});
    n->SetLocalScale({kCanvasPerWorld, kCanvasPerWorld, 1});
    def.sorting = {layer, order};
    auto* system = n->AddComponent<Engine::ParticleSystem>();
    system->def = std::move(def);
    n->AddComponent<Engine::ParticleDrawer>();
    return system;
}

// A canvas inside another that draws on its own sorting layer.
inline Engine::Canvas* OnLayer(Node* n, const char* layer) {
    auto* canvas = n->AddComponent<Engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayerName = layer;
    return canvas;
}

// A skeleton ("Skeletons/<skeleton>") standing at a canvas position with its feet there, `scale` times
// its own size, drawn on `layer`.
inline Veko::Animation::AnimationSkeletonController* Figure(Node* parent, const std::string& name,
                                                            const std::string& skeleton, Vec2 pos,
                                                            float scale, const char* layer = kCharacters) {
    Node* n = Place(parent, name, pos, {10, 10});
    n->SetLocalScale({scale * kCanvasPerWorld, scale * kCanvasPerWorld, 1});
    auto* body = n->AddComponent<Engine::WorldSkeleton>();
    body->SetDataByName(skeleton);
    body->sorting = {layer, 0};
    n->AddComponent<Engine::SkeletonDrawer>();
    return n->AddComponent<Veko::Animation::AnimationSkeletonController>();
}

}  // namespace Content::BathLayout
