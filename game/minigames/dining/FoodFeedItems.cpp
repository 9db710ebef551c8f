/*
 * Turns drags on an apron or a dish slot into OnPick and OnDrop calls that carry the item itself,
 * and puts the item back where it belongs when asked. Both classes store their home once at
 * start-up and every return goes to it, however often listeners reparent the item in between. What
 * a slot shows is set separately, through its image's sprite and alpha.
 */
#include "game/minigames/dining/FoodFeedItems.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"

// ---- an apron

void ApornItems::Awake() {
    DragObject::Awake();
    lastParent = GetNode()->GetParent();
}

void ApornItems::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnPick) OnPick(this);
}

void ApornItems::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
}

void ApornItems::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    if (OnDrop) OnDrop(this);
}

void ApornItems::HardReturn() {
    Engine::Node* n = GetNode();
    if (lastParent) n->SetParent(lastParent.Get(), false);
    n->SetLocalPosition({0, 0, 0});
}

void ApornItems::SoftReturn() {
    SetAble(false);
    Engine::Node* n = GetNode();
    // Keeping the world position makes the slide start where the apron was let go; HardReturn has
    // no need of that, as it sets the position at once.
    if (lastParent) n->SetParent(lastParent.Get(), true);
    Engine::Ref<ApornItems> self = this;
    Engine::NodeTweens::Move(n, {0, 0, 0}, kSoftReturnTime).OnComplete([self] {
        if (self) self->SetAble(true);
    });
}

// ---- a dish slot

void FoodFeedItems::Start() {
    DragObject::Start();
    lastParent = GetNode()->GetParent();
    lastLocalPos = GetNode()->LocalPosition();
}

void FoodFeedItems::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnPick) OnPick(this);
}

void FoodFeedItems::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
}

void FoodFeedItems::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    if (OnDrop) OnDrop(this);
}

void FoodFeedItems::Show(const Engine::SpritePtr& sprite, float alpha) {
    if (!foodImg) return;
    foodImg->sprite = sprite;
    // The native size comes from the sprite, so this has to follow the sprite's assignment.
    foodImg->SetNativeSize();
    foodImg->color.a = alpha;
}

void FoodFeedItems::PreInit(const Engine::SpritePtr& sprite) {
    Show(sprite, kPreviewAlpha);
}

void FoodFeedItems::Init(const Engine::SpritePtr& sprite) {
    Show(sprite, 1);
}

void FoodFeedItems::StopPreInit() {
    // Only the alpha changes; the previewed sprite stays on the slot until the next Show.
    if (foodImg) foodImg->color.a = 1;
}

void FoodFeedItems::Return(Engine::Action<> onComplete) {
    (void)onComplete;
    Engine::Node* n = GetNode();
    if (lastParent) n->SetParent(lastParent.Get(), false);
    n->SetLocalPosition(lastLocalPos);
}
