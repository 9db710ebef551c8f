// Sprites: a named picture (part of a texture) with its size in pixels and pixels per world unit, and
// the registry that finds a picture by name. A PNG in the assets folder wins; otherwise the registry
// draws a placeholder from the name (a rounded shape in a colour derived from the name, with a small
// label), so every named picture exists. Pictures are cached: one texture per name, shared.
//
// The assets folder, first found of: Sprites::SetAssetsDirectory, the RT_ASSETS environment variable,
// "assets" next to the executable, "assets" in the source tree. A picture "Menu/Bath" is the file
// "<assets>/Menu/Bath.png".
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

struct Sprite {
    std::string name;
    TexturePtr texture;
    Rect rect;                  // the picture within the texture, pixels (origin top-left)
    float pixelsPerUnit = 100;  // pixels per world unit, for world pictures
    Vec2 pivot{0.5f, 0.5f};     // where a world picture sits on its node, 0..1 of the picture, y up
    bool placeholder = false;   // drawn from the name, not loaded

    Vec2 PixelSize() const { return rect.Size(); }
    UvRect Uv() const;
};
using SpritePtr = std::shared_ptr<Sprite>;

class Sprites {
public:
    // The picture called `name`, loaded or made on first use and shared afterwards. Never null.
    static SpritePtr Get(const std::string& name);
    // A whole texture as a sprite (not cached by name).
    static SpritePtr FromTexture(TexturePtr texture, std::string name);
    static void SetAssetsDirectory(std::filesystem::path directory);
    static std::filesystem::path AssetsDirectory();
    // The fill colour of a name's placeholder.
    static Color PlaceholderColor(const std::string& name);
    static void ClearCache();
    // A plain white square, for flat-coloured pictures.
    static SpritePtr White();
};

}  // namespace Engine
