// BathItemsSO: the bath's data asset, loaded by key when a bath opens: the bath bombs with their tubs,
// front layers and particle colours, and each character's garments and shoes for dressing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

// A garment or a pair of shoes in the dressing lists. For a garment, ClothesName names the skeleton skin
// that shows it on the character; shoes do not read it. SpriteClothes is the list picture (for shoes also
// the picture put on the character's feet).
struct ClothesSprite {
    std::string ClothesName;
    Engine::SpritePtr SpriteClothes;
};

class BathItemsSO : public Engine::Asset {
public:
    // Indexed by the bath bomb: the tub picture, the bomb picture, the tub's front layer, the particle
    // colour. The four lists must have the same length.
    std::vector<Engine::SpritePtr> listBathCube;
    std::vector<Engine::SpritePtr> listBathItems;
    std::vector<Engine::SpritePtr> listBathItemsLayer;
    std::vector<Engine::Color> listBathParColor;
    std::vector<ClothesSprite> listTobbinClothes;
    std::vector<ClothesSprite> listTobbinShose;
    std::vector<ClothesSprite> listRudeClothes;
    std::vector<ClothesSprite> listRudeShose;

    // Empty when the asset can be played; otherwise what is wrong with it, for the log.
    std::string Problem() const;
};
