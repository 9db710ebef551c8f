// Placeholder art for the characters' parts and the effects: white shapes with a soft ink outline,
// painted from the picture's name ("Rude/head", "Effect/star"), so a slot or particle colour tints
// them into the palette. Real art dropped into the assets replaces them by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/effects/Drawers.h"

namespace Content {

struct PaintedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top down, 4 bytes a pixel
};

// The placeholder for `picture`, or an empty picture when the name is not one of ours.
PaintedPicture PaintPlaceholder(const std::string& picture);

// The picture lookup of the demo scenes: real art by name when the assets have it, else the painted
// placeholder of a character part, effect or tutorial picture, else whatever the registry offers.
Engine::PictureRef ScenePicture(const std::string& picture);

}  // namespace Content
