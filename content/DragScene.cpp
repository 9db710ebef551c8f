/*
 * Builds a small scene of three draggable things and runs its drop loop. Each release goes through
 * OnUp to DragDemo, which tests the item's rectangle against the basket's: a miss slides the item
 * home, a hit marks it, locks it and hops it into place. After a hit the tutorial hand moves on to
 * the next loose item, or the closing label appears. Build has to fill the controller's items,
 * basket and label before Start runs, since Start subscribes to the items it finds.
 */
#include "content/DragScene.h"

#include "content/Effects.h"
#include "content/Layout.h"
#include "content/PlaceholderArt.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/effects/Drawers.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialSettings.h"

namespace Content {

using Engine::Node;
using Engine::Ref;
using Engine::Vec2;
using Engine::Vec3;
using Veko::Common::TweenPresets;
using Veko::Tutorial::TutorialManager;

// ---- the item

void BasketItem::Return(Engine::Action<> onComplete) {
    // Locked until the tween ends, so the pointer and the tween can't both move the item; the
    // callback unlocks it before telling the caller.
    SetAble(false);
    Ref<BasketItem> self(this);
    TweenPresets::Instance()
        ->TweenMoveTime(GetNode(), starPos, 0.35f, false)
        .SetEase(Engine::Ease::OutBack)
        .OnComplete([self, onComplete] {
            // The item may be destroyed during the slide, so the callback checks its Ref first; in
            // that case onComplete is not called.
            if (!self) return;
            self->SetAble(true);
            if (onComplete) onComplete();
        });
}

void BasketItem::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    GetNode()->SetAsLastSibling();  // the held item draws over the others
}

void BasketItem::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    // Raised after the base class has handled the release, because Dropped may lock the item and
    // start a tween on it.
    OnUp.Invoke(this);
}

// ---- the controller

int DragDemo::InBasket() const {
    int n = 0;
    for (const auto& item : items) n += item && item->inBasket ? 1 : 0;
    return n;
}

void DragDemo::Start() {
    for (auto& item : items) {
        if (item) item->OnUp.Add(this, [this](BasketItem* dropped) { Dropped(dropped); });
    }
    HintNext();
}

void DragDemo::Dropped(BasketItem* item) {
    Node* area = basket.Get();
    if (area == nullptr) return;
    // Taken at each drop: the canvas scale follows the window.
    basketArea_ = {Engine::RectTransform::Of(area), area->Root()->LocalScale().x};
    if (!basketArea_.CheckIn(item->RectTrans())) {
        item->Return();
        return;
    }
    item->SetAble(false);
    // Set before the slot is worked out, because InBasket must count this item too: counts of 1, 2
    // and 3 give -1, 0 and 1, so the items rest a quarter of the basket's width left of its
    // middle, at the middle, and a quarter to the right.
    item->inBasket = true;
    // Each new item lands a little further along the basket.
    const float slot = static_cast<float>(InBasket() - 2) * basketArea_.rect.width * 0.25f;
    const Vec3 rest = area->Position() + Vec3{slot, basketArea_.rect.height * 0.1f, 0};
    TweenPresets::Instance()->JumpTo(item->GetNode(), rest);
    TweenPresets::Instance()->TweenScale(item->GetNode(), 0.7f, 0.5f);
    ParticleCall::Instance()->CallObjectParicle(area);
    HintNext();
}

// Picks the first loose item in list order, whichever was dropped last. A missed drop doesn't come
// here, so the hand keeps its target.
void DragDemo::HintNext() {
    for (auto& item : items) {
        if (item && !item->inBasket) {
            TutorialManager::Instance()->StartPointer(item->GetNode(), basket.Get(),
                                                      Veko::Tutorial::Gesture::PointAt);
            return;
        }
    }
    TutorialManager::Instance()->Stop();
    if (doneLabel) doneLabel->SetActive(true);
    Engine::Log::Info("Drag demo: all three are in the basket");
}

// ---- the scene

namespace {

Engine::RectTransform* Place(Node* n, Vec2 pos, Vec2 size) {
    Engine::RectTransform* rt = Engine::RectTransform::Ensure(n);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Engine::Image* Picture(Node* parent, const char* name, Vec2 pos, Vec2 size, const std::string& sprite) {
    Node* n = Node::Create(name, parent);
    Place(n, pos, size);
    auto* image = n->AddComponent<Engine::Image>();
    image->sprite = Engine::Sprites::Get(sprite);
    return image;
}

Engine::Text* Label(Node* parent, const char* name, Vec2 pos, const char* text) {
    Node* n = Node::Create(name, parent);
    Place(n, pos, {1600, 120});
    auto* label = n->AddComponent<Engine::Text>();
    label->text = text;
    label->fontSize = 64;
    label->color = Engine::Color::Hex(0x3A2E25);
    label->raycastTarget = false;
    return label;
}

// Four markers in the holder order (Up's y, Down's y, Left's x, Right's x), world units, inside the view
// (10 units tall, about 17.8 wide on 16:9).
Node* Boundary() {
    // Half the view is 5 by about 8.9 units, so the markers stop 0.8 short of the top and about
    // 0.7 short of the other edges.
    Node* holder = Node::Create("Boundary");
    const Vec3 markers[] = {{0, 4.2f, 0}, {0, -4.3f, 0}, {-8.2f, 0, 0}, {8.2f, 0, 0}};
    const char* names[] = {"Up", "Down", "Left", "Right"};
    for (int i = 0; i < 4; ++i) Node::Create(names[i], holder)->SetPosition(markers[i]);
    return holder;
}

void Build(Engine::Scene&) {
    Engine::BuildScope build;
    Engine::SetPictureLookup(ScenePicture);
    Veko::Tutorial::TutorialSettings::Preload();
    Node::Create("Main Camera")->AddComponent<Engine::Camera>()->backgroundColor =
        Engine::Color::Hex(0xDFF3FB);
    MakeParticleCall({0, 4, 0});
    Node* holder = Boundary();

    Node* ui = Content::Layout::ReferenceCanvas("Drag");
    Label(ui, "Title", {0, 520}, "Put everything in the basket!");
    Engine::Image* basket = Picture(ui, "Basket", {560, -230}, {520, 390}, "Bedtime/basket");
    // Drops are found by comparing rectangles, so the basket needs no pointer events of its own.
    basket->raycastTarget = false;

    auto* demo = ui->AddComponent<DragDemo>();
    demo->basket = basket->GetNode();
    // These arrays run parallel to kDragItems: an item added there needs an entry in starts,
    // pictures and sizes, or the loop reads past their ends.
    const Vec2 starts[] = {{-820, 260}, {-560, -60}, {-860, -380}};
    // The bath's and the bedroom's own pictures of the three things, at their proportions.
    const char* pictures[] = {"Bath/Belly/soap", "Bedtime/duck", "Bath/Tools/sponge"};
    const Vec2 sizes[] = {{240, 171}, {210, 189}, {240, 180}};
    for (size_t i = 0; i < kDragItems.size(); ++i) {
        Engine::Image* picture = Picture(ui, kDragItems[i], starts[i], sizes[i], pictures[i]);
        Node* n = picture->GetNode();
        auto* item = n->AddComponent<BasketItem>();
        item->eventTrigger = n->AddComponent<Engine::EventTrigger>();
        item->boundaryHolder = holder;
        demo->items.emplace_back(item);
    }
    Engine::Text* done = Label(ui, "Done", {0, 380}, "All in the basket!");
    done->color = Engine::Color::Hex(0x2E8B57);
    done->GetNode()->SetActive(false);
    demo->doneLabel = done->GetNode();
}

}  // namespace

void RegisterDragScene(Engine::World& world) {
    world.RegisterScene(kDragScene, Build);
}

}  // namespace Content
