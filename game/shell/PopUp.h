// Popups: small dialogs over the current screen. PopUpManager keeps the scene's popups in a table keyed by
// PoupName and shows one at a time; the game has one, the no-connection popup.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "game/framework/Singleton.h"

enum class PoupName : int { NoInternet = 0 };

class PopUp : public Engine::Component {
public:
    Engine::Ref<Engine::Node> holder;  // the visible part; shown means active in the hierarchy
    Engine::Node* Holder() const { return holder.Get(); }

    virtual void OnShow() {}
    virtual void OnShow(Engine::Action<> _onComplete) { (void)_onComplete; }
    virtual void OnHide(Engine::Action<> onFinish) { (void)onFinish; }
    virtual void OnHide() {}
    // What the popup's close control calls.
    virtual void Hide();
    virtual void ShowPopUp(PoupName statename);
};

struct Struct_UiPopUpController {
    PoupName NameUi = PoupName::NoInternet;
    Engine::Ref<PopUp> uIController;
};

class PopUpManager : public SingletonBind<PopUpManager> {
public:
    std::vector<Struct_UiPopUpController> listPopup;  // set in the scene, in scene order
    std::optional<Struct_UiPopUpController> curPopUpController;

    // Shows that popup and hides every other; an unknown key does nothing.
    void ShowPopUp(PoupName uiName);
    bool CheckPopUpActive(PoupName uiName);
    void HidePopUp(PopUp* gameUI);
    void HidePopUP(PoupName uiName);
    void HideAllPopup();

protected:
    void Start() override { HideAllPopup(); }

private:
    void DiableAllPopUp();
    void HideRow(const Struct_UiPopUpController& row);
    const Struct_UiPopUpController* Row(PoupName uiName) const;
};
