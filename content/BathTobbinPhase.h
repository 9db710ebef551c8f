// Tobbin's bath phase template ("Bath/TobbinPharse"), built from his bath pieces and the bath's shared
// dance, dressing, quit and confirm.
#pragma once

namespace Engine {
class Node;
class World;
}  // namespace Engine

namespace Autoplay {
class Player;
}

namespace Content {

Engine::Node* BuildTobbinBathPhase(Engine::Node* parent);
// Registers the template in place of the stand-in; call after the bath's own registration.
void RegisterTobbinBathPhase();
// Tobbin's washing as a child plays it, from his bath's start to the tap on confirm: the pulsing puff
// over his head and the hinted water button, the scrubber across his back, the belly rubbed clean, hot
// water and the steam wiped away, cold, the water button, the wand and a blow. False with the reason.
bool PlayTobbinWashing(Autoplay::Player& p);
// The scene "bath-tobbin": his bath from its start.
inline constexpr const char* kTobbinBathScene = "bath-tobbin";
void RegisterTobbinBathScene(Engine::World& world);

}  // namespace Content
