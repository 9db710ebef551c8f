// Render targets: where a draw list ends up. The window's SDL renderer, or an offscreen software
// renderer drawing into a surface that needs no display (screenshots, tests, benchmarks). A target
// keeps its own uploaded copy of each texture it has drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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
    double work = 0;  // the offscreen rasteriser: that work, in turned pixels' worth (SoftwareRaster.h)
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
    // Offscreen through the rasteriser, the clear waits for the next Draw, which clears each row just
    // before drawing it, in parallel (as `clearFirst` does), or for the next look at the pixels.
    void Clear(Color color);
    // Draws the commands in list order. Batched: consecutive commands that share a texture and a clip go
    // in one call; otherwise one call per command (the benchmark's comparison). With `clearFirst`, the
    // same as Clear then Draw (the rasteriser clears each row just before drawing it, in parallel).
    RenderStats Draw(const DrawList& list, bool batched = true,
                     std::optional<Color> clearFirst = std::nullopt);
    // Writes what the target shows as a PNG. False (logged) on failure.
    bool SavePng(const std::filesystem::path& path);
    // The offscreen surface (nullptr for a window target), a clear still waiting done first.
    SDL_Surface* Surface() const;
    SDL_Renderer* Renderer() const { return renderer_; }  // nullptr for the rasteriser
    // Waits until everything drawn so far is in the pixels (SDL renderers queue their work).
    void Flush();

    // What the last Draw through a renderer took, in seconds: all of it, and of that the waits for
    // pictures still being painted and the texture uploads (`uploads` textures, `uploadedPixels` pixels).
    struct DrawCost {
        double seconds = 0, painting = 0, uploading = 0;
        int uploads = 0;
        int64_t uploadedPixels = 0;
    };
    const DrawCost& LastDraw() const { return lastDraw_; }

    // Through a renderer: uploads the pictures made since the last call (listed by Texture::ListDeferred,
    // which a window's target turns on) once they are painted, ahead of their first draw, at most about
    // `pixels` pixels a call; a larger picture goes up in bands of rows over several calls, and is
    // finished at once if it is drawn first. Returns the pixels counted against the budget.
    // The copies made ahead and not drawn yet hold at most the ahead budget (bytes, 4 a pixel): past
    // it, listed pictures wait until one of those is drawn or dropped, and one larger than the whole
    // budget is left to its first draw. So a device is not filled with pictures that may never show.
    int64_t UploadAhead(int64_t pixels);
    // A few full-screen backgrounds of a phone; unbounded, a mini-game opened in a 1280 x 720 window
    // holds about 95 MB ahead while it loads, and a phone's screen has two or three times the pixels.
    static constexpr int64_t kDefaultAheadBytes = int64_t{64} << 20;
    void SetAheadBudget(int64_t bytes) { aheadBudget_ = bytes; }
    int64_t AheadBytes() const { return aheadBytes_; }  // held by copies made ahead, not drawn yet
    // Through a renderer: draws, invisibly, one more of the states the game draws with (textured and
    // untextured triangles, each with and without a clip, blended), so that a driver compiling its
    // shaders at first use does it now rather than in a busy frame. False once every state is drawn.
    bool WarmUpNext();

private:
    RenderTarget() = default;
    SDL_Texture* Upload(const TexturePtr& texture);
    uint32_t ClearPixel(Color color) const;  // the offscreen surface's opaque pixel for `color`

    struct Uploaded {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        int rows = 0;            // rows of `version` uploaded so far; all `height` once complete
        int64_t aheadBytes = 0;  // the copy's bytes while it was made ahead and is not drawn yet
    };
    // Uploads rows [from, to) of `surface`, `texture`'s pixels, into `u`'s copy, made (again) when it is
    // missing or of another size. False (the copy unusable) when the renderer refuses.
    bool UploadRows(Uploaded& u, const TexturePtr& texture, SDL_Surface* surface, int from, int to);
    // Uploads the pixels of `r` into `u`'s whole copy (of the same size). False as above.
    bool UploadRegion(Uploaded& u, SDL_Surface* surface, const PixelRect& r);
    bool Complete(const Uploaded& u, const Texture& texture) const;
    // A copy is used (drawn) or replaced: it no longer counts against the ahead budget.
    void ReleaseAhead(Uploaded& u) {
        aheadBytes_ -= u.aheadBytes;
        u.aheadBytes = 0;
    }
    void DropUnheld();                      // frees the copies of textures nobody holds any more
    void DrawUnseen(SDL_Texture* texture);  // a transparent one-pixel triangle, blended
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // owned when offscreen
    bool ownsRenderer_ = false;
    bool raster_ = false;                             // drawn by RasterizeDrawList, no SDL renderer
    mutable std::optional<uint32_t> pendingClear_;    // the rasteriser's: the pixel a Clear asked for
    std::unordered_map<uint64_t, Uploaded> uploads_;  // by texture serial
    size_t uploadsAtLastPrune_ = 0;
    DrawCost lastDraw_;
    bool listsDeferred_ = false;                 // this target turned Texture::ListDeferred on
    std::vector<std::weak_ptr<Texture>> ahead_;  // pictures to upload ahead, oldest first
    int64_t aheadBudget_ = kDefaultAheadBytes;
    int64_t aheadBytes_ = 0;
    TexturePtr warmTexture_;
    int warmed_ = 0;  // states WarmUpNext has drawn
};

}  // namespace Engine
