// Fonts: SDL2_ttf faces by pixel size, loaded once and kept for the run. The default face is DejaVu Sans
// from the fonts-dejavu-core package; Font::SetPath overrides it.
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/DrawList.h"

struct _TTF_Font;

namespace Engine {

class Font {
public:
    // The face at `pixelSize`, or nullptr (logged once) when the font file cannot be opened.
    static _TTF_Font* Get(int pixelSize);
    static void SetPath(std::filesystem::path path);
    // White text on transparent pixels, for tinting through vertex colours; nullptr when nothing renders.
    static TexturePtr Render(const std::string& utf8, int pixelSize);
    // Width and height of `utf8` in pixels at `pixelSize`.
    static Vec2 Measure(const std::string& utf8, int pixelSize);
    static int LineHeight(int pixelSize);
};

}  // namespace Engine
