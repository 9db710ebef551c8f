#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>

namespace Engine {

namespace {
uint64_t NextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}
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
