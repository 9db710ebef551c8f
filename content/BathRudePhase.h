// Rude's bath phase template ("Bath/RudePharse"), built from her bath pieces and the bath's shared dance
// room, dressing, quit and confirm; its demo scene "bath-rude"; and her washing as the bath's play
// script plays it.
#pragma once

namespace Engine {
class Node;
class World;
}  // namespace Engine

namespace Autoplay {
class Player;
}

namespace Content {

Engine::Node* BuildRudeBathPhase(Engine::Node* parent);
// Registers her skeletons and the template in place of any earlier one; call after the bath's own.
void RegisterRudeBathPhase();
// Rude's washing as a child plays it, from her bath's start to the tap on confirm: the pulsing puff over
// her hair lather until clean, the legs close-up rubbed clean, a bath bomb into the tub, the ball, the
// duck (floating, then tapped to swim), the wand, hot and cold. False with the reason.
bool PlayRudeWashing(Autoplay::Player& p);
// The scene "bath-rude": her bath from its start.
inline constexpr const char* kRudeBathScene = "bath-rude";
void RegisterRudeBathScene(Engine::World& world);

}  // namespace Content
