// The "drag" demo scene: three bath things to drag into a basket inside a boundary, with the tutorial
// hand demonstrating the next one after a few idle seconds. BasketItem and DragDemo are its item class
// and its controller, written the way the mini-games' phases use drag items and the pointer.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/toolkit/DragObject.h"
#include "game/toolkit/RectDetection.h"

namespace Engine {
class World;
}

namespace Content {

inline constexpr const char* kDragScene = "drag";
inline const std::vector<const char*> kDragItems = {"Soap", "Duck", "Sponge"};

class BasketItem : public DragObject {
public:
    Engine::Event<BasketItem*> OnUp;  // raised after every release, wherever it happens
    bool inBasket = false;

    // Slides back to where it started (0.35 s), locked on the way.
    void Return(Engine::Action<> onComplete = nullptr) override;

protected:
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

class DragDemo : public Engine::Component {
public:
    std::vector<Engine::Ref<BasketItem>> items;
    Engine::Ref<Engine::Node> basket;
    Engine::Ref<Engine::Node> doneLabel;

    int InBasket() const;
    bool IsComplete() const { return InBasket() == static_cast<int>(items.size()); }

protected:
    void Start() override;

private:
    void Dropped(BasketItem* item);
    void HintNext();
    Veko::ActionLib::RectDetection basketArea_;
};

void RegisterDragScene(Engine::World& world);

}  // namespace Content
