// Render targets: where a draw list ends up. The window's SDL renderer, or an offscreen software
// renderer drawing into a surface that needs no display (screenshots, tests, benchmarks). A target
// keeps its own uploaded copy of each texture it has drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

struct RenderStats {
    int drawCalls = 0;  // SDL_RenderGeometry calls
    int triangles = 0;
    int threads = 1;  // the offscreen rasteriser: threads that drew the frame, chosen from its work
};

class RenderTarget {
public:
    // Draws through a renderer someone else owns (the window's).
    static std::unique_ptr<RenderTarget> ForRenderer(SDL_Renderer* renderer);
    // A new `width` x `height` pixel surface drawn by our rasteriser (SoftwareRaster.h), or with
    // `sdlSoftware` by SDL's software renderer (slower; kept for comparison). nullptr on failure.
    static std::unique_ptr<RenderTarget> Offscreen(int width, int height, bool sdlSoftware = false);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const;  // pixels
    int Height() const;
    void Clear(Color color);
    // Draws the commands in list order. Batched: consecutive commands that share a texture and a clip go
    // in one call; otherwise one call per command (the benchmark's comparison). With `clearFirst`, the
    // same as Clear then Draw (the rasteriser clears each row just before drawing it, in parallel).
    RenderStats Draw(const DrawList& list, bool batched = true,
                     std::optional<Color> clearFirst = std::nullopt);
    // Writes what the target shows as a PNG. False (logged) on failure.
    bool SavePng(const std::filesystem::path& path);
    // The offscreen surface (nullptr for a window target).
    SDL_Surface* Surface() const { return surface_; }
    SDL_Renderer* Renderer() const { return renderer_; }  // nullptr for the rasteriser
    // Waits until everything drawn so far is in the pixels (SDL renderers queue their work).
    void Flush();

private:
    RenderTarget() = default;
    SDL_Texture* Upload(const TexturePtr& texture);
    uint32_t ClearPixel(Color color) const;  // the offscreen surface's opaque pixel for `color`

    struct Uploaded {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
    };
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // owned when offscreen
    bool ownsRenderer_ = false;
    bool raster_ = false;                             // drawn by RasterizeDrawList, no SDL renderer
    std::unordered_map<uint64_t, Uploaded> uploads_;  // by texture serial
    size_t uploadsAtLastPrune_ = 0;
};

}  // namespace Engine
