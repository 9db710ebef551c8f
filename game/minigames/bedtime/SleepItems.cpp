/*
 * Gives the towel, toothbrush and cup their pictures, their drag callbacks and their way home.
 * Each records its parent as lastParent in Awake or Start, since a pick may move it under another
 * node, and Return puts it back there at the local origin. Pictures come from the bedtime data by
 * character id, and an id outside the list is logged rather than read. Pointer handlers run the
 * base drag first, then the item's own callback if it has one.
 */
#include "game/minigames/bedtime/SleepItems.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/minigames/bedtime/SleepGameManager.h"

namespace {

// Null both without a running game and without its data asset; callers pass that on as a missing
// list or a count of 0.
const SleepingDataSO* Data() {
    SleepGameManager* game = SleepGameManager::Instance();
    return game != nullptr ? game->DataSO().get() : nullptr;
}

// `list[id]` onto the item's image; false (the picture kept) when the asset or the entry is missing.
bool TakePicture(Engine::Node* item, const std::vector<Engine::SpritePtr>* list, int id, const char* what) {
    // For a list of two, ids 0 and 1 pass, while -1 and 2 are logged and leave the picture alone.
    if (list == nullptr || id < 0 || static_cast<size_t>(id) >= list->size()) {
        Engine::Log::Error(std::string(what) + ": no picture " + std::to_string(id) + " in the bedtime data");
        return false;
    }
    if (auto* image = item->GetComponent<Engine::Image>()) image->sprite = (*list)[static_cast<size_t>(id)];
    return true;
}

// Out to `x` over 1 s, locked; then unlocked, back under `parent` at its origin, hidden.
template <class Item>
void SlideOutAndHome(Item* item, float x) {
    item->SetAble(false);
    Engine::Ref<Item> self = item;
    Engine::NodeTweens::MoveX(item->GetNode(), x, 1, Engine::Space::World).OnComplete([self] {
        if (!self) return;
        self->SetAble(true);
        Engine::Node* n = self->GetNode();
        // The parent comes first, because the local origin set next is measured from it.
        if (self->lastParent) n->SetParent(self->lastParent.Get(), false);
        n->SetLocalPosition({0, 0, 0});
        n->SetActive(false);
    });
}

}  // namespace

// ---- towel

void Sleep_KhanItems::Awake() {
    DragObject::Awake();
    lastParent = GetNode()->GetParent();
}

void Sleep_KhanItems::ChangerLayer(int id) {
    const SleepingDataSO* data = Data();
    TakePicture(GetNode(), data ? &data->ListKhan : nullptr, id, "Sleep_KhanItems");
}

void Sleep_KhanItems::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnDown) OnDown();
}

void Sleep_KhanItems::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
    if (OnDrag) OnDrag(this);
}

void Sleep_KhanItems::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    if (OnUp) OnUp();
}

void Sleep_KhanItems::Return(Engine::Vec3 moveOutPos) {
    SlideOutAndHome(this, moveOutPos.x);
}

// ---- toothbrush

void Sleep_TeethItems::Awake() {
    DragObject::Awake();
    lastParent = GetNode()->GetParent();
}

void Sleep_TeethItems::InitLayer(int id) {
    if (!layer) return;
    layer->GetNode()->SetLocalScale({1, 1, 1});
    const SleepingDataSO* data = Data();
    // Without the data asset the count is 0, so the test below turns away every id and `data` is
    // not null past it.
    const size_t up = data ? data->ListBurshUp.size() : 0;
    if (id < 0 || static_cast<size_t>(id) >= up) {
        Engine::Log::Error("id is geater than list " + std::to_string(id) + " " + std::to_string(up));
        return;
    }
    layer->sprite = data->ListBurshUp[static_cast<size_t>(id)];
    if (static_cast<size_t>(id) < data->ListBurshDown.size()) {
        otherLayer = data->ListBurshDown[static_cast<size_t>(id)];
    } else {
        // Cleared so that the last character's held picture can't show on this brush. With two
        // pictures in ListBurshUp and one in ListBurshDown, id 1 sets the picture as brought and
        // leaves ChangeLayer nothing to do.
        otherLayer = nullptr;
        Engine::Log::Error("id is geater than list " + std::to_string(id) + " " +
                           std::to_string(data->ListBurshDown.size()));
    }
}

void Sleep_TeethItems::ChangeLayer() {
    if (layer && otherLayer && layer->sprite != otherLayer) layer->sprite = otherLayer;
}

void Sleep_TeethItems::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (layer) {
        // A release may still be shrinking the brush: pressing again 0.1 s later would leave two
        // scale tweens pulling towards 1 and 1.1.
        Engine::Tweens::Kill(layer->GetNode());
        Engine::NodeTweens::Scale(layer->GetNode(), kHeldScale, 0.2f);
    }
    if (OnDown) OnDown();
    if (bot) bot->Play();
    ChangeLayer();
}

void Sleep_TeethItems::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
    if (OnDrag) OnDrag(this);
}

void Sleep_TeethItems::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    if (OnDrop) OnDrop();
    if (bot) bot->Stop();
    if (layer) {
        Engine::Tweens::Kill(layer->GetNode());
        Engine::NodeTweens::Scale(layer->GetNode(), 1, 0.2f);
    }
}

void Sleep_TeethItems::Return(Engine::Vec3 moveOutPos) {
    SlideOutAndHome(this, moveOutPos.x);
}

// ---- cup

void Sleep_CupItems::Start() {
    DragObject::Start();
    lastParent = GetNode()->GetParent();
}

void Sleep_CupItems::ChangerLayer(int id) {
    const SleepingDataSO* data = Data();
    TakePicture(GetNode(), data ? &data->ListCup : nullptr, id, "Sleep_CupItems");
}

void Sleep_CupItems::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnPointerDownAction) OnPointerDownAction(this);
}

void Sleep_CupItems::OnPointerDrag(Engine::PointerEventData& data) {
    // No callback here: the cup is tested for the mouth on release, not along the way.
    DragObject::OnPointerDrag(data);
}

void Sleep_CupItems::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    if (OnPointerUpAction) OnPointerUpAction(this);
}

void Sleep_CupItems::Return(Engine::Action<> onComplete) {
    (void)onComplete;
    // Leaves the cup visible and its lock as it was; OnCupDrop hides it afterwards, and
    // CallHandCup unlocks it for the next rinse.
    Engine::Node* n = GetNode();
    if (lastParent) n->SetParent(lastParent.Get(), false);
    n->SetLocalPosition({0, 0, 0});
}
