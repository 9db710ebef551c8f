// BathItem: the base of every tool and toy the child picks up in a bath phase. The phase hands itself to
// the item (Init), picks it up (OnCall) and puts it away (OnHide); a tap reaches the phase through
// OnClickAction. The item never changes `clicked` itself: the phase does when it picks it up or puts it away.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class MiniGamePhares;

// Which tool an item is; set in the scene, nothing branches on it.
enum class Tobbin_BathItems : int32_t { BongTam = 0, BongBong = 1, ChaLung = 2, ChaBung = 3 };

class BathItem : public Engine::Component {
public:
    Engine::Ref<Engine::Button> clickBtn;  // the item's tap target; may be absent
    bool canselfClick = false;             // a second tap while in use puts the item away
    Tobbin_BathItems bathItemsName = Tobbin_BathItems::BongTam;
    bool clicked = false;  // picked up (in use)
    std::function<void(BathItem*)> OnClickAction;

    bool CanselfClick() const { return canselfClick; }
    Tobbin_BathItems BathItemsName() const { return bathItemsName; }
    bool Clicked() const { return clicked; }
    void SetClicked(bool value) { clicked = value; }

    // The phase hands itself to the item; each item keeps the phase controller it needs.
    virtual void Init(MiniGamePhares* miniGamePhares) = 0;
    // The phase has picked the item up; the item starts its action.
    virtual void OnCall(Engine::Action<> onComplete = nullptr) = 0;
    // The phase puts the item away.
    virtual void OnHide(Engine::Action<> onComplete = nullptr) = 0;

protected:
    // The creation step; subclasses that extend it call the base first.
    void Awake() override {}
    // Connects clickBtn, when present, to OnClick.
    void Start() override;
    // A tap: ignored while in use unless the item puts itself away by a second tap.
    virtual void OnClick();
};
