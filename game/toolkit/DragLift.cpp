/*
 * Grows a held item with a tween and keeps a shadow image just beneath it. Lift and Settle work as
 * a pair through lifted_, and LateUpdate places the shadow again each frame between them. The
 * shadow is created on the first lift, then hidden and reused.
 */
#include "game/toolkit/DragLift.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

void DragLift::Lift() {
    // A repeated Lift would take the grown scale as the resting one: 1.1, then 1.21.
    if (lifted_) return;
    lifted_ = true;
    Engine::Node* node = GetNode();
    rest_ = node->LocalScale();
    Engine::NodeTweens::Scale(node, rest_ * liftScale, LiftSeconds);
    // Only an item on a canvas gets a shadow: it is a sibling image drawn just before the item.
    const Engine::RectTransform* rect = Engine::RectTransform::Of(node);
    if (rect == nullptr || node->GetParent() == nullptr) return;
    if (!shadow_) {
        Engine::Node* shadow = Engine::Node::Create(node->name + "Shadow", node->GetParent());
        Engine::RectTransform::Ensure(shadow)->SetSizeDelta(rect->SizeDelta());
        auto* image = shadow->AddComponent<Engine::Image>();
        image->sprite = Engine::Sprites::Get("Shell/shadow");
        image->color = Engine::Color::Hex(0x2E2A3A, 0.3f);
        // Keeps the shadow from catching touches.
        image->raycastTarget = false;
        shadow_ = shadow;
    }
    shadow_->SetActive(true);
    PlaceShadow();
}

void DragLift::Settle() {
    if (!lifted_) return;
    lifted_ = false;
    Engine::NodeTweens::Scale(GetNode(), rest_, SettleSeconds).SetEase(Engine::Ease::OutBack);
    if (shadow_) shadow_->SetActive(false);
}

void DragLift::LateUpdate() {
    if (lifted_) PlaceShadow();
}

void DragLift::PlaceShadow() {
    Engine::Node* shadow = shadow_.Get();
    Engine::Node* node = GetNode();
    // Sibling positions compare only under one parent, so after the item changes parent the shadow
    // is left where it is.
    if (shadow == nullptr || shadow->GetParent() != node->GetParent()) return;
    const Engine::RectTransform* rect = Engine::RectTransform::Of(node);
    if (rect == nullptr) return;
    // Down and to the right of the item, as light comes from the top left.
    const Engine::Vec2 size = rect->WorldRect().Size();
    shadow->SetPosition(node->Position() + Engine::Vec3{size.x * 0.05f, -size.y * 0.08f, 0});
    shadow->SetLocalScale(node->LocalScale());
    const int at = node->GetSiblingIndex();
    const int mine = shadow->GetSiblingIndex();
    // Moving the shadow shifts its siblings. From 5 to an item at 2, it takes 2 and pushes the
    // item to 3; from 2 to an item at 5, the item slips to 4 when the shadow is taken out, so
    // index 4 puts the shadow just before it.
    if (mine > at) {
        shadow->SetSiblingIndex(at);
    } else if (mine < at - 1) {
        shadow->SetSiblingIndex(at - 1);
    }
}

void DragLift::OnDestroy() {
    // The shadow is a sibling, not a child, so it does not go with the item's node.
    if (shadow_) Engine::Destroy(shadow_.Get());
}
