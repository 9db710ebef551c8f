// ButtonSound: plays its sound as a one-shot whenever the button on its node is clicked.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/SoundName.h"

#include "engine/ui/Button.h"

class ButtonSound : public Engine::Component {
public:
    SoundName soundName = SoundName::Button;

    // What a click does: plays SoundManager.GetSound(soundName) with every flag false.
    void PlayClickSound() const;

    Engine::Ref<Engine::Button> soundButton;
    // Makes the button interactable or not.
    void SetAble(bool value);

protected:
    // Takes the button on its own node and listens to its clicks for as long as this component lives.
    void Awake() override;
};
