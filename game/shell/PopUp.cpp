/*
 * Shows and hides popups by switching their holder nodes and calling their OnShow and OnHide
 * hooks. A popup's own calls go through the PopUpManager singleton and do nothing when there is
 * none. The manager finds a row in listPopup by key or by component and remembers it in
 * curPopUpController, which decides whose OnHide runs when everything is hidden.
 */
#include "game/shell/PopUp.h"

void PopUp::Hide() {
    if (PopUpManager* manager = PopUpManager::Instance()) manager->HidePopUp(this);
}

void PopUp::ShowPopUp(PoupName statename) {
    if (PopUpManager* manager = PopUpManager::Instance()) manager->ShowPopUp(statename);
}

const Struct_UiPopUpController* PopUpManager::Row(PoupName uiName) const {
    for (const auto& row : listPopup) {
        if (row.NameUi == uiName) return &row;
    }
    return nullptr;
}

void PopUpManager::ShowPopUp(PoupName uiName) {
    const Struct_UiPopUpController* row = Row(uiName);
    if (row == nullptr) return;
    // A copy, because HideAllPopup runs an OnHide hook, and a hook that changed listPopup would
    // leave row dangling.
    const Struct_UiPopUpController shown = *row;
    HideAllPopup();
    curPopUpController = shown;
    if (PopUp* popup = shown.uIController.Get()) {
        if (Engine::Node* h = popup->Holder()) h->SetActive(true);
        popup->OnShow();
    }
}

bool PopUpManager::CheckPopUpActive(PoupName uiName) {
    const Struct_UiPopUpController* row = Row(uiName);
    if (row == nullptr) return false;
    curPopUpController = *row;
    PopUp* popup = row->uIController.Get();
    return popup != nullptr && popup->Holder() != nullptr && popup->Holder()->ActiveInHierarchy();
}

void PopUpManager::HideRow(const Struct_UiPopUpController& row) {
    curPopUpController = row;
    if (PopUp* popup = row.uIController.Get()) {
        if (Engine::Node* h = popup->Holder()) h->SetActive(false);
        popup->OnHide();
    }
}

void PopUpManager::HidePopUp(PopUp* gameUI) {
    for (const auto& row : listPopup) {
        // Without the null test, a null gameUI would match a row whose reference is empty.
        if (gameUI != nullptr && row.uIController.Get() == gameUI) {
            HideRow(row);
            return;
        }
    }
}

void PopUpManager::HidePopUP(PoupName uiName) {
    if (const Struct_UiPopUpController* row = Row(uiName)) HideRow(*row);
}

// Switches off every holder, but OnHide runs only for the current row, so ShowPopUp calls this
// before it replaces curPopUpController.
void PopUpManager::HideAllPopup() {
    DiableAllPopUp();
    if (curPopUpController) {
        if (PopUp* popup = curPopUpController->uIController.Get()) popup->OnHide();
    }
}

void PopUpManager::DiableAllPopUp() {
    for (const auto& row : listPopup) {
        if (PopUp* popup = row.uIController.Get()) {
            if (Engine::Node* h = popup->Holder()) h->SetActive(false);
        }
    }
}
