// FoodDataSO: the dining's dish catalogue, one list per choice turn. Entry i of a list shows on choice
// item i of the choosing panel, so each list holds at least as many dishes as the panel has items.
#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

// One dish. Only MainLayer is shown (on the choice item, as the preview and on the tray, and fed to the
// character); the other fields are kept with the asset.
struct FoodSprite {
    Engine::SpritePtr MainLayer;
    bool hideTwolayer = false;
    Engine::SpritePtr FirstLayer;
    Engine::SpritePtr SecondLayer;
};

class FoodDataSO : public Engine::Asset {
public:
    std::vector<FoodSprite> listFood1;  // choice turn 0
    std::vector<FoodSprite> listFood2;  // choice turn 1
    std::vector<FoodSprite> listFood3;  // choice turn 2
};
