/*
 * Hands Rude's node to the dance scene's holder, then starts the party even when either one is
 * missing.
 */
#include "game/minigames/bath/Bath_Rude_DiscoState.h"

#include "engine/core/Node.h"

void Bath_Rude_DiscoState::OnInit(RudeBathCharacter* who) {
    character = who;
    if (who != nullptr && rudeHolder) {
        Engine::Node* rude = who->GetNode();
        rude->SetParent(rudeHolder.Get(), false);
        rude->SetLocalPosition({0, 0, 0});
    }
    InitParty();
}
