// The game's one palette for placeholder art: characters, effects and props take their colours from here
// so every placeholder reads as one family. Header only.
#pragma once

#include "engine/core/Math.h"

namespace Content {

struct Palette {
    Engine::Color rude = Engine::Color::Hex(0xF08A4B);        // warm orange
    Engine::Color rudeHair = Engine::Color::Hex(0x6B3E26);    // chestnut
    Engine::Color tobbin = Engine::Color::Hex(0x4FB6A8);      // teal
    Engine::Color tobbinHair = Engine::Color::Hex(0xF6D55C);  // sunny yellow
    Engine::Color belly = Engine::Color::Hex(0xFFE8C7);       // cream
    Engine::Color eyeWhite = Engine::Color::Hex(0xFFFDF7);
    Engine::Color ink = Engine::Color::Hex(0x2E2A3A);  // pupils and soft outlines
    Engine::Color mouth = Engine::Color::Hex(0xD9485F);
    Engine::Color mud = Engine::Color::Hex(0x8A6A45, 0.85f);
    Engine::Color water = Engine::Color::Hex(0x6EC6F0);
    Engine::Color foam = Engine::Color::Hex(0xF4FBFF);
    Engine::Color steam = Engine::Color::Hex(0xE6EEF2, 0.6f);
    Engine::Color smoke = Engine::Color::Hex(0x9A98A6, 0.7f);
    Engine::Color gold = Engine::Color::Hex(0xFFD23F);
    Engine::Color pink = Engine::Color::Hex(0xFF7EB6);
    Engine::Color violet = Engine::Color::Hex(0x9B7BFF);
    Engine::Color leaf = Engine::Color::Hex(0x7BD389);
    // The shower and the bath: hot and cold, chrome, wall tiles (the SVG pictures use the same values).
    Engine::Color hot = Engine::Color::Hex(0xE8574A);
    Engine::Color cold = Engine::Color::Hex(0x4A8FE0);
    Engine::Color chrome = Engine::Color::Hex(0xC9D3DC);
    Engine::Color tile = Engine::Color::Hex(0xA8E3E0);
    // One colour per activity, from its menu card through the curtain to its panel.
    Engine::Color bath = Engine::Color::Hex(0x3FBFC4);     // aqua teal
    Engine::Color laundry = Engine::Color::Hex(0x9B7BFF);  // violet
    Engine::Color dining = Engine::Color::Hex(0xF29A3E);   // warm orange
    Engine::Color bedtime = Engine::Color::Hex(0x3B4A8C);  // night blue (its moon is pink)
    // The laundry's things (its SVG pictures use these): pegs, poles, stool and brush; the tap; the shorts;
    // the sky over the washing line.
    Engine::Color wood = Engine::Color::Hex(0xC8915A);
    Engine::Color steel = Engine::Color::Hex(0xB8B8C8);
    Engine::Color denim = Engine::Color::Hex(0x4A7BD0);
    Engine::Color sky = Engine::Color::Hex(0xCFEBFF);
};

inline constexpr Palette kPalette{};

}  // namespace Content
