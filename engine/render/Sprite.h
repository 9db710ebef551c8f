// Sprites: a named picture (part of a texture) with its size and pixels per world unit, and the registry
// that finds a picture by name. Pictures "Menu/Bath" are looked for as, in turn:
//   <assets>/pictures/Menu/Bath.svg   a vector picture, rasterised at the size it is drawn at
//   <assets>/pictures/Menu/Bath.png   a bitmap
//   <assets>/Menu/Bath.png            a bitmap (the older place)
// and otherwise painted as a placeholder from the name (a rounded shape in a colour derived from the
// name), so every named picture exists. A missing picture is logged once as a warning. One sprite per
// name, cached and shared.
//
// A vector picture's size is its viewBox, in canvas units of the reference screen (a 300 x 300 toy is
// viewBox="0 0 300 300"). Draw code asks Sprite::At for the texture to draw at a pixel size: the sprite
// keeps a few rasterisations (one per size it is drawn at, the least recently drawn dropped). A size
// within a pixel of one is drawn from it; a size up to a quarter off is drawn from the nearest while it
// keeps changing (a pop, a zoom) and rasterised once it holds still for a few frames; a size further off
// is rasterised at once. New rasterisations are limited per frame (Sprites::BeginFrame). Main thread only.
//
// The assets folder, first found of: Sprites::SetAssetsDirectory, the RT_ASSETS environment variable,
// "assets" next to the executable, "assets" in the source tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

// The source of a vector picture and its rasterisations (Sprites keeps it; draw code goes through Sprite).
struct VectorPicture {
    struct Raster {
        TexturePtr texture;
        uint64_t lastUsed = 0;  // Sprites' frame number
        // The size it was asked for, pixels: the library fits the picture inside it, so the texture
        // can come out a pixel or two off, and the size asked for is what a later draw matches.
        int width = 0, height = 0;
    };
    std::vector<uint8_t> svg;  // the file's bytes
    Vec2 size;                 // the viewBox's width and height, canvas units
    std::vector<Raster> rasters;
    // A size asked for that no rasterisation has exactly: rasterised once it is asked for on a few frames
    // in a row.
    struct Pending {
        int width = 0, height = 0;  // pixels
        uint64_t frame = 0;
        int frames = 0;
    } pending;
};

// What to draw for a picture: a texture and the picture's place in it.
struct SpriteFrame {
    TexturePtr texture;
    UvRect uv;
};

struct Sprite {
    std::string name;
    TexturePtr texture;         // a vector picture: its most recent rasterisation
    Rect rect;                  // the picture within the texture, pixels (origin top-left)
    float pixelsPerUnit = 100;  // pixels per world unit, for world pictures
    Vec2 pivot{0.5f, 0.5f};     // where a world picture sits on its node, 0..1 of the picture, y up
    bool placeholder = false;   // drawn from the name, not loaded
    std::shared_ptr<VectorPicture> vector;  // set for an SVG picture

    // The picture's own size: a bitmap's pixels, a vector picture's viewBox (canvas units).
    Vec2 PixelSize() const;
    UvRect Uv() const;
    // The texture to draw the picture with when it covers `pixels` (width and height on the target).
    // A bitmap always gives its texture; a vector picture a rasterisation at about that size.
    SpriteFrame At(Vec2 pixels);
    // The same for a quad whose corners (top-left, top-right, bottom-right, bottom-left of the picture)
    // pass through `view` to pixels.
    SpriteFrame At(const Affine2& view, const Vec2 (&corners)[4]);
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

    // Pixels per canvas unit on the current screen (the presentation sets it each frame): the size a
    // vector picture is first rasterised at, before it is drawn. 1 until set.
    static void SetScreenScale(float pixelsPerCanvasUnit);
    static float ScreenScale();
    // Starts a drawing frame: renews the budget for new rasterisations. A frame makes at most
    // kRastersPerFrame of them and kRasterPixelsPerFrame pixels (its first is always made, however
    // large); pictures over the budget draw from their nearest rasterisation until a later frame.
    // A still (a screenshot: no later frame comes to catch up) has no budget and waits for no size to
    // settle: every picture it draws is rasterised at the size it is drawn at.
    static void BeginFrame(bool still = false);
    static constexpr int kRastersPerFrame = 2;
    static constexpr int64_t kRasterPixelsPerFrame = 1 << 18;
    // Rasterisations a vector picture keeps at most (the least recently drawn goes first).
    static constexpr size_t kRastersPerPicture = 4;
    // A vector picture's rasterisation at `width` x `height` pixels (aspect kept, fitted inside), or
    // null when the picture does not rasterise. Not cached.
    static TexturePtr Rasterise(const VectorPicture& picture, int width, int height, const std::string& name);
    // A newly loaded vector picture's first rasterisation is painted when it is first drawn, or, while
    // this is on, ahead by a worker thread, so that loading a screen of pictures costs its frame almost
    // nothing. Off by default: the app turns it on when it will draw (a window, screenshots); a headless
    // run that never draws never rasterises.
    static void SetPaintAhead(bool on);
    // Rasterisations made or begun since the process started (for tests and benchmarks).
    static uint64_t RasterCount();
    // Placeholders carry the name's last part as a faint label only when this is on (off by default, and
    // by the RT_PLACEHOLDER_LABELS environment variable set to 1): the label never shows in a normal run.
    static void SetPlaceholderLabels(bool on);
    // A plain white square, for flat-coloured pictures.
    static SpritePtr White();
};

}  // namespace Engine
