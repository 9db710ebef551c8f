// A window's drawing path without a display: SDL's software renderer on a surface, drawn through a
// RenderTarget made for a renderer as the window's is (pictures uploaded, kept and updated in place).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

namespace Testing {

struct SoftwareWindow {
    SoftwareWindow(int width, int height) : w(width), h(height) {}
    ~SoftwareWindow() {
        target.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SoftwareWindow(const SoftwareWindow&) = delete;
    SoftwareWindow& operator=(const SoftwareWindow&) = delete;

    // `texture` over the whole surface, pixel for pixel; the pixels drawn.
    std::vector<uint32_t> Draw(const Engine::TexturePtr& texture) {
        Engine::DrawList list;
        const Engine::Vec2 corners[4] = {{0, 0},
                                         {static_cast<float>(w), 0},
                                         {static_cast<float>(w), static_cast<float>(h)},
                                         {0, static_cast<float>(h)}};
        list.AddQuad(texture, corners, Engine::Color::White());
        target->Draw(list, true, Engine::Color::Black());
        return Pixels();
    }
    std::vector<uint32_t> Pixels() {
        target->Flush();
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * w],
                        static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(w) * 4);
        return out;
    }

    int w, h;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<Engine::RenderTarget> target = Engine::RenderTarget::ForRenderer(renderer);
};

}  // namespace Testing
