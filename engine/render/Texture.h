// Textures: a picture's pixels in memory (an RGBA SDL surface), shared by everyone who draws it.
// Render targets upload a texture on first use and keep their own copy; the pixels stay here for
// alpha hit tests and for the software path.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Surface;

namespace Engine {

class Texture {
public:
    // Takes ownership of `surface`, converted to RGBA32 if needed; nullptr when `surface` is null.
    static TexturePtr FromSurface(SDL_Surface* surface, std::string name);
    // A blank (transparent) texture of `width` x `height` pixels.
    static TexturePtr Create(int width, int height, std::string name);
    // A texture of `width` x `height` pixels whose pixels `make` paints later: on the first thread that
    // asks for them (Surface, AlphaAt, the levels, EncodePng), or before that through Prepare (a worker
    // painting ahead). `make` returns a surface it hands over, or null when it cannot paint (logged by
    // it); a surface of another size is scaled to the promised one. Its size, name and serial are known
    // at once, so layout and batching never wait for the pixels.
    static TexturePtr Deferred(int width, int height, std::string name, std::function<SDL_Surface*()> make);
    // While on, each deferred texture made is also listed for TakeDeferred: a render target takes the
    // list each frame and uploads the pictures once painted, ahead of their first draw. Off by default.
    static void ListDeferred(bool on);
    static std::vector<std::weak_ptr<Texture>> TakeDeferred();  // the list so far, emptied
    // Decodes an encoded image (PNG, or any format SDL2_image reads); null when the bytes are not one.
    static TexturePtr Decode(std::span<const uint8_t> bytes, std::string name);
    // The pixels as PNG bytes; none when encoding fails (logged).
    std::optional<std::vector<uint8_t>> EncodePng() const;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }    // pixels
    int Height() const { return height_; }  // pixels
    // The pixels; a deferred texture paints them here, or waits for the thread painting them.
    SDL_Surface* Surface() const;
    // Paints a deferred texture's pixels now unless another thread has begun (then waits for it).
    void Prepare() const { (void)Surface(); }
    // False while a deferred texture's pixels are not painted yet.
    bool Ready() const { return ready_.load(std::memory_order_acquire); }
    // A number no other texture of this process has had; render targets key their copies by it.
    uint64_t Serial() const { return serial_; }
    // Bumped by MarkChanged after the pixels were edited, so targets upload again: all of them, or only
    // `region` (pixels, rows top down; clipped to the picture) when nothing else changed.
    uint64_t Version() const { return version_; }
    void MarkChanged() { MarkChanged({0, 0, width_, height_}); }
    void MarkChanged(const PixelRect& region);
    // What changed after `version` (the union of the regions marked since); all of the picture when that
    // goes back further than the last few changes; nothing from the current version on.
    PixelRect ChangedSince(uint64_t version) const;

    // The opacity (0..1) at texture coordinates (u, v), v down; 0 outside.
    float AlphaAt(float u, float v) const;

    // Smaller copies for drawing the picture at a fraction of its size: level 0 is the surface, each
    // next level half the last (at least 1 pixel a side), its colours averaged by opacity. Built on the
    // first call after a change; one thread at a time (the one that draws).
    struct Level {
        const uint32_t* pixels;    // RGBA32, memory order R, G, B, A
        int width, height, pitch;  // pitch in pixels
    };
    int LevelCount() const;
    Level LevelAt(int level) const;

private:
    void BuildLevels() const;
    void Paint() const;

    Texture() = default;
    // A deferred texture's painter; taken by the thread that paints, which then sets ready_.
    struct Painter;
    std::shared_ptr<Painter> painter_;
    mutable std::atomic<bool> ready_{true};
    mutable std::vector<std::vector<uint32_t>> levels_;  // levels 1 and on
    mutable uint64_t levelsVersion_ = ~uint64_t{0};
    mutable SDL_Surface* surface_ = nullptr;
    std::string name_;
    int width_ = 0, height_ = 0;
    uint64_t serial_ = 0;
    uint64_t version_ = 0;
    static constexpr uint64_t kChangesKept = 8;
    std::array<PixelRect, kChangesKept> changes_{};  // the region of version v at v % kChangesKept
};

}  // namespace Engine
