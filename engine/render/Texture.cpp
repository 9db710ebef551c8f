#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
uint64_t NextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}
// An SDL stream that appends what is written to a byte vector (SDL has no growing memory stream).
struct VectorStream {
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
    return FromSurface(IMG_Load_RW(rw, 1), std::move(name));
}

std::optional<std::vector<uint8_t>> Texture::EncodePng() const {
    std::vector<uint8_t> out;
    SDL_RWops* rw = VectorStream::Open(out);
    if (surface_ == nullptr || rw == nullptr || IMG_SavePNG_RW(surface_, rw, 1) != 0 || out.empty()) {
        Log::Error("[Texture] cannot encode " + name_ + " as PNG: " + IMG_GetError());
        return std::nullopt;
    }
    return out;
}

Texture::~Texture() {
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

float Texture::AlphaAt(float u, float v) const {
    if (surface_ == nullptr || u < 0 || v < 0 || u >= 1 || v >= 1) return 0;
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(width_)), 0, width_ - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(height_)), 0, height_ - 1);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return static_cast<float>(row[x * 4 + 3]) / 255.0f;  // RGBA32 keeps alpha in the fourth byte
}

}  // namespace Engine
