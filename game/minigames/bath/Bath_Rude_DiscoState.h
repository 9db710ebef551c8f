// Bath_Rude_DiscoState: Rude's dance node. The party of BathDisco, with Rude taken out of the bath scene
// into the dance scene (under rudeHolder), so the bath can be hidden while she dances.
#pragma once

#include "engine/core/Object.h"
#include "game/minigames/bath/BathDisco.h"
#include "game/minigames/bath/RudeBathCharacter.h"

class Bath_Rude_DiscoState : public BathDisco {
public:
    Engine::Ref<RudeBathCharacter> character;
    Engine::Ref<Engine::Node> rudeHolder;  // where she stands in the dance scene

    // Without Rude there is nothing to prepare.
    void OnInit() override {}
    // Takes Rude under rudeHolder (at its origin, her own scale kept), then the ball, colours and music.
    void OnInit(RudeBathCharacter* who);
};
