/*
 * Passes taps on an item to its OnClickAction, dropping repeats while in use unless canselfClick
 * is set.
 */
#include "game/minigames/bath/BathItem.h"

void BathItem::Start() {
    if (!clickBtn) return;
    Engine::Ref<BathItem> self = this;
    clickBtn->onClick.AddListener(this, [self] {
        if (self) self->OnClick();
    });
}

void BathItem::OnClick() {
    if (!canselfClick && clicked) return;
    if (OnClickAction) OnClickAction(this);
}
