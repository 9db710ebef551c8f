/*
 * Holds pictures as RGBA32 surfaces in memory, made from a surface, decoded from bytes, created
 * blank, or promised with a size and painted on first need. Pixel readers go through Surface(),
 * which runs the deferred painting once, whichever thread asks first, and makes the others wait
 * for it. MarkChanged raises a version that drives two things: the record of changed regions, and
 * the rebuilding of the chain of half-size levels. A texture with no surface yields null, zero or
 * an empty result instead of pixels.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
uint64_t NextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}
// The deferred textures made while listing is on (any thread may make one).
struct DeferredList {
    std::mutex mutex;
    bool on = false;
    std::vector<std::weak_ptr<Texture>> made;
};
DeferredList& Listed() {
    static DeferredList list;
    return list;
}
// An SDL stream that appends what is written to a byte vector (SDL has no growing memory stream).
struct VectorStream {
    // The stream only borrows `out`, which must outlive it. Seeking ignores its arguments and
    // reports the end, so this suits writers that run straight through and never go back to patch
    // earlier bytes.
    static SDL_RWops* Open(std::vector<uint8_t>& out) {
        SDL_RWops* rw = SDL_AllocRW();
        if (rw == nullptr) return nullptr;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(Bytes(self).size()); };
        rw->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
            return static_cast<Sint64>(Bytes(self).size());
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
            const auto* p = static_cast<const uint8_t*>(data);
            Bytes(self).insert(Bytes(self).end(), p, p + size * count);
            // SDL counts items here, not bytes: 8 items of 2 bytes append 16 bytes and return 8.
            return count;
        };
        rw->close = [](SDL_RWops* self) -> int {
            SDL_FreeRW(self);
            return 0;
        };
        return rw;
    }
    static std::vector<uint8_t>& Bytes(SDL_RWops* rw) {
        return *static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    }
};
}  // namespace

// Takes ownership of `surface` on every path: it is kept, or freed once converted, even when the
// conversion fails. The caller must not free it afterwards.
TexturePtr Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (surface == nullptr) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (converted == nullptr) return nullptr;
        surface = converted;
    }
    TexturePtr t(new Texture());
    t->surface_ = surface;
    t->name_ = std::move(name);
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->serial_ = NextSerial();
    return t;
}

// Shared state of one deferred painting. `taken` is guarded by the mutex and marks that a thread
// has claimed `make`; `done` wakes the threads waiting for its result.
struct Texture::Painter {
    std::mutex mutex;
    std::condition_variable done;
    std::function<SDL_Surface*()> make;
    bool taken = false;
};

TexturePtr Texture::Deferred(int width, int height, std::string name, std::function<SDL_Surface*()> make) {
    if (width <= 0 || height <= 0 || !make) return nullptr;
    TexturePtr t(new Texture());
    t->name_ = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->serial_ = NextSerial();
    t->painter_ = std::make_shared<Painter>();
    t->painter_->make = std::move(make);
    t->ready_.store(false, std::memory_order_release);
    DeferredList& listed = Listed();
    std::lock_guard lock(listed.mutex);
    // Listed last, when the texture is complete, since another thread may take it from the list at
    // once. The list holds weak pointers, so it keeps no texture alive.
    if (listed.on) listed.made.push_back(t);
    return t;
}

void Texture::ListDeferred(bool on) {
    DeferredList& listed = Listed();
    std::lock_guard lock(listed.mutex);
    listed.on = on;
    if (!on) listed.made.clear();
}

std::vector<std::weak_ptr<Texture>> Texture::TakeDeferred() {
    DeferredList& listed = Listed();
    std::lock_guard lock(listed.mutex);
    // Leaves an empty list with listing still on, so each texture is handed out once. Entries may
    // have expired by the time they are used.
    return std::exchange(listed.made, {});
}

SDL_Surface* Texture::Surface() const {
    // The acquire pairs with the release in Paint: a thread that sees ready_ as true also sees the
    // surface_ written before it.
    if (!ready_.load(std::memory_order_acquire)) Paint();
    return surface_;
}

void Texture::Paint() const {
    Painter& p = *painter_;
    std::unique_lock lock(p.mutex);
    if (p.taken) {
        p.done.wait(lock, [this] { return ready_.load(std::memory_order_acquire); });
        return;
    }
    p.taken = true;
    // Moved to a local so that whatever the function captured is released when this call ends, not
    // when the texture goes.
    const std::function<SDL_Surface*()> make = std::move(p.make);
    // Painting runs unlocked, so other threads can get in, find `taken` set and sleep on `done`.
    lock.unlock();
    SDL_Surface* s = make();
    if (s != nullptr && s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    // The size was promised in Deferred and other methods index pixels by width_ and height_, so a
    // surface of another size is stretched to fit.
    if (s != nullptr && (s->w != width_ || s->h != height_)) {
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (sized != nullptr) {
            // Without this the scaled copy would blend with the empty target instead of copying
            // colour and alpha as they are.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(s, nullptr, sized, nullptr);
        }
        SDL_FreeSurface(s);
        s = sized;
    }
    // ready_ changes under the mutex so that a waiter cannot miss the wake-up between testing it
    // and falling asleep. A null surface counts as ready too: a failed painting is not tried
    // again.
    lock.lock();
    surface_ = s;
    ready_.store(true, std::memory_order_release);
    lock.unlock();
    p.done.notify_all();
}

TexturePtr Texture::Create(int width, int height, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return FromSurface(s, std::move(name));
}

TexturePtr Texture::Decode(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return nullptr;
    // The 1 makes the library close the stream. A failed decode gives null, which FromSurface
    // passes on.
    return FromSurface(IMG_Load_RW(rw, 1), std::move(name));
}

std::optional<std::vector<uint8_t>> Texture::EncodePng() const {
    std::vector<uint8_t> out;
    SDL_RWops* rw = VectorStream::Open(out);
    SDL_Surface* surface = Surface();
    if (surface == nullptr || rw == nullptr || IMG_SavePNG_RW(surface, rw, 1) != 0 || out.empty()) {
        Log::Error("[Texture] cannot encode " + name_ + " as PNG: " + IMG_GetError());
        return std::nullopt;
    }
    return out;
}

Texture::~Texture() {
    // Reads surface_ directly, so a deferred texture that was never needed is not painted just to
    // be freed.
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

void Texture::MarkChanged(const PixelRect& region) {
    ++version_;
    // A ring indexed by version: each change overwrites the one made kChangesKept versions
    // earlier.
    PixelRect& r = changes_[version_ % kChangesKept];
    r = {std::max(region.x0, 0), std::max(region.y0, 0), std::min(region.x1, width_),
         std::min(region.y1, height_)};
    if (r.Empty()) r = {};
}

PixelRect Texture::ChangedSince(uint64_t version) const {
    if (version >= version_) return {};
    // Older records have been overwritten, so the whole texture is reported. Within reach, a
    // caller at version 5 with the texture at 7 gets the union of changes 6 and 7.
    if (version_ - version > kChangesKept) return {0, 0, width_, height_};
    PixelRect all;
    for (uint64_t v = version + 1; v <= version_; ++v) all.Include(changes_[v % kChangesKept]);
    return all;
}

int Texture::LevelCount() const {
    if (Surface() == nullptr) return 0;
    BuildLevels();
    return 1 + static_cast<int>(levels_.size());
}

Texture::Level Texture::LevelAt(int level) const {
    if (level <= 0 || Surface() == nullptr) {
        return {surface_ ? static_cast<const uint32_t*>(surface_->pixels) : nullptr, width_, height_,
                surface_ ? surface_->pitch / 4 : 0};
    }
    BuildLevels();
    level = std::min(level, static_cast<int>(levels_.size()));
    // Shifting matches the repeated halving in BuildLevels: 5 x 3 gives 2 x 1, then 1 x 1.
    const int w = std::max(1, width_ >> level), h = std::max(1, height_ >> level);
    return {levels_[static_cast<size_t>(level - 1)].data(), w, h, w};
}

// Expects the surface to be painted already; LevelCount and LevelAt see to that. Any change of
// version rebuilds the whole chain.
void Texture::BuildLevels() const {
    if (levelsVersion_ == version_) return;
    levelsVersion_ = version_;
    levels_.clear();
    Level from = LevelAt(0);
    while (from.width > 1 || from.height > 1) {
        const int w = std::max(1, from.width / 2), h = std::max(1, from.height / 2);
        std::vector<uint32_t>& out = levels_.emplace_back(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The 2x2 block above (clamped at an odd edge), colours weighted by their opacity.
                uint32_t sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        // The clamp matters once a side is down to 1: a 4 x 1 level reads its only
                        // row twice, so four samples are still summed.
                        const int sx = std::min(2 * x + dx, from.width - 1);
                        const int sy = std::min(2 * y + dy, from.height - 1);
                        const uint32_t t = from.pixels[sy * from.pitch + sx];
                        const uint32_t a = t >> 24;
                        sum[0] += (t & 0xFF) * a;
                        sum[1] += ((t >> 8) & 0xFF) * a;
                        sum[2] += ((t >> 16) & 0xFF) * a;
                        sum[3] += a;
                    }
                }
                const uint32_t a = sum[3];
                // Weighting keeps the colour of clear pixels from bleeding in: one opaque pixel of
                // red 255 beside three clear ones gives red 65025 / 255 = 255 and alpha 257 / 4 =
                // 64.
                const auto channel = [a](uint32_t weighted) { return a ? (weighted + a / 2) / a : 0u; };
                out[static_cast<size_t>(y) * w + x] = channel(sum[0]) | (channel(sum[1]) << 8) |
                                                      (channel(sum[2]) << 16) | (((a + 2) / 4) << 24);
            }
        }
        // Growing levels_ moves the inner vectors without moving their pixels, so this pointer
        // stays valid in the next round.
        from = {out.data(), w, h, w};
    }
}

float Texture::AlphaAt(float u, float v) const {
    if (Surface() == nullptr || u < 0 || v < 0 || u >= 1 || v >= 1) return 0;
    // Picks the nearest texel without blending: u 0.6 across 4 pixels is 2.4, so column 2. The
    // clamp catches a product rounded up to the full width.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(width_)), 0, width_ - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(height_)), 0, height_ - 1);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return static_cast<float>(row[x * 4 + 3]) / 255.0f;  // RGBA32 keeps alpha in the fourth byte
}

}  // namespace Engine
