/*
 * Opens one SDL_ttf face per pixel size from a single current path and keeps it in process-wide
 * state. Render, Measure and LineHeight all go through Get, which starts SDL_ttf on first need.
 * Once an open fails, sizes not yet cached give nullptr until SetPath installs another path.
 */
#include "engine/render/Font.h"

#include <SDL2/SDL_ttf.h>

#include <map>

#include "engine/platform/Log.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {
struct FontState {
    std::filesystem::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::map<int, TTF_Font*> faces;
    bool failed = false;
    // Faces must be closed before TTF_Quit shuts down the library they belong to.
    ~FontState() {
        for (auto& [size, face] : faces) TTF_CloseFont(face);
        if (TTF_WasInit()) TTF_Quit();
    }
};
FontState& State() {
    static FontState state;
    return state;
}
}  // namespace

// Closes the cached faces, so a pointer obtained from Get earlier must not be used after this.
void Font::SetPath(std::filesystem::path path) {
    FontState& s = State();
    for (auto& [size, face] : s.faces) TTF_CloseFont(face);
    s.faces.clear();
    s.failed = false;
    s.path = std::move(path);
}

TTF_Font* Font::Get(int pixelSize) {
    FontState& s = State();
    if (pixelSize < 1) pixelSize = 1;
    // Looked up before the failure flag: sizes already open stay usable after another size fails.
    if (auto it = s.faces.find(pixelSize); it != s.faces.end()) return it->second;
    if (s.failed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("Font: TTF_Init failed: ") + TTF_GetError());
        s.failed = true;
        return nullptr;
    }
    TTF_Font* face = TTF_OpenFont(s.path.string().c_str(), pixelSize);
    if (face == nullptr) {
        Log::Error("Font: cannot open " + s.path.string() + ": " + TTF_GetError());
        s.failed = true;
        return nullptr;
    }
    s.faces[pixelSize] = face;
    return face;
}

TexturePtr Font::Render(const std::string& utf8, int pixelSize) {
    TTF_Font* face = Get(pixelSize);
    if (face == nullptr || utf8.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    return Texture::FromSurface(surface, "text:" + utf8);
}

Vec2 Font::Measure(const std::string& utf8, int pixelSize) {
    TTF_Font* face = Get(pixelSize);
    if (face == nullptr) return {};
    int w = 0, h = 0;
    // An empty string measures zero wide but keeps the face's height.
    if (!utf8.empty()) TTF_SizeUTF8(face, utf8.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(TTF_FontHeight(face))};
}

int Font::LineHeight(int pixelSize) {
    TTF_Font* face = Get(pixelSize);
    return face ? TTF_FontLineSkip(face) : pixelSize;
}

}  // namespace Engine
