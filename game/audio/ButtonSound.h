// ButtonSound: plays its sound as a one-shot whenever its button is clicked.
// The click hook and SetAble need the UI button on the same node; they are wired when the UI lands.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/SoundName.h"

class ButtonSound : public Engine::Component {
public:
    SoundName soundName = SoundName::Button;

    // What a click does: plays SoundManager.GetSound(soundName) with every flag false.
    void PlayClickSound() const;
};
