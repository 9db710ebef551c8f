// SleepingDataSO: the bedtime's pictures, one entry per character in the bathroom's order (0 Tobbin,
// 1 Rude): the toothbrush as brought and as held, the cup, the towel and the face behind the mouth
// close-up.
#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

class SleepingDataSO : public Engine::Asset {
public:
    std::vector<Engine::SpritePtr> ListBurshUp;
    std::vector<Engine::SpritePtr> ListBurshDown;
    std::vector<Engine::SpritePtr> ListCup;
    std::vector<Engine::SpritePtr> ListKhan;
    std::vector<Engine::SpritePtr> ListMat;
};
