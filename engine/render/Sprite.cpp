#include "engine/render/Sprite.h"

#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/render/Font.h"
#include "engine/render/Texture.h"

#ifndef RT_SOURCE_DIR
#define RT_SOURCE_DIR "."
#endif

namespace Engine {

namespace {
constexpr int kPlaceholderSide = 128;  // pixels

struct Registry {
    std::unordered_map<std::string, SpritePtr> cache;
    SpritePtr white;
};
Registry& Reg() {
    static Registry r;
    return r;
}

uint32_t HashName(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

Color FromHsv(float hue, float s, float v) {
    const float c = v * s, hp = hue / 60.0f, x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

Uint32 Pack(const SDL_Surface* s, Color c) {
    return SDL_MapRGBA(s->format, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                       static_cast<Uint8>(c.b * 255), static_cast<Uint8>(c.a * 255));
}

// A rounded square filling the texture, a darker rim, and the name's last part as a label.
SpritePtr MakePlaceholder(const std::string& name) {
    TexturePtr tex = Texture::Create(kPlaceholderSide, kPlaceholderSide, "placeholder:" + name);
    if (!tex) return nullptr;
    SDL_Surface* s = tex->Surface();
    const Color fill = Sprites::PlaceholderColor(name);
    const Color rim{fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, 1};
    const float side = kPlaceholderSide, radius = side * 0.22f, rimWidth = 5;
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < kPlaceholderSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(pixels + y * s->pitch);
        for (int x = 0; x < kPlaceholderSide; ++x) {
            // Distance outside the rounded square's inner core (negative inside).
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float qx = std::max(std::fabs(px - side / 2) - (side / 2 - radius), 0.0f);
            const float qy = std::max(std::fabs(py - side / 2) - (side / 2 - radius), 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - radius;
            if (d > 0) continue;
            row[x] = Pack(s, d > -rimWidth ? rim : fill);
        }
    }
    std::string label =
        name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    if (label.size() > 10) label.resize(10);
    if (TTF_Font* face = Font::Get(18)) {
        if (SDL_Surface* text = TTF_RenderUTF8_Blended(face, label.c_str(), SDL_Color{30, 30, 30, 255})) {
            SDL_Rect to{(kPlaceholderSide - text->w) / 2, (kPlaceholderSide - text->h) / 2, text->w, text->h};
            SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
            // Faint: a hint of which picture is missing, not something a child reads over real text.
            SDL_SetSurfaceAlphaMod(text, 90);
            SDL_BlitSurface(text, nullptr, s, &to);
            SDL_FreeSurface(text);
        }
    }
    tex->MarkChanged();
    auto sprite = Sprites::FromTexture(tex, name);
    sprite->placeholder = true;
    return sprite;
}
}  // namespace

UvRect Sprite::Uv() const {
    if (!texture) return {};
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    return {rect.x / w, rect.y / h, rect.XMax() / w, rect.YMax() / h};
}

void Sprites::SetAssetsDirectory(std::filesystem::path directory) {
    Platform::SetAssetsDirectory(std::move(directory));
    ClearCache();
}

std::filesystem::path Sprites::AssetsDirectory() {
    return Platform::AssetsDirectory();
}

Color Sprites::PlaceholderColor(const std::string& name) {
    const uint32_t h = HashName(name);
    return FromHsv(static_cast<float>(h % 360), 0.45f + static_cast<float>((h >> 9) % 25) / 100.0f,
                   0.80f + static_cast<float>((h >> 17) % 15) / 100.0f);
}

SpritePtr Sprites::FromTexture(TexturePtr texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    if (texture)
        s->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    s->texture = std::move(texture);
    return s;
}

SpritePtr Sprites::Get(const std::string& name) {
    Registry& r = Reg();
    if (auto it = r.cache.find(name); it != r.cache.end()) return it->second;
    SpritePtr sprite;
    const std::filesystem::path file = AssetsDirectory() / (name + ".png");
    std::error_code ec;
    if (!name.empty() && std::filesystem::is_regular_file(file, ec)) {
        if (TexturePtr t = Texture::FromSurface(IMG_Load(file.string().c_str()), name))
            sprite = FromTexture(t, name);
    }
    if (!sprite) sprite = MakePlaceholder(name);
    if (!sprite) sprite = FromTexture(nullptr, name);
    r.cache[name] = sprite;
    return sprite;
}

SpritePtr Sprites::White() {
    Registry& r = Reg();
    if (!r.white) {
        TexturePtr t = Texture::Create(4, 4, "white");
        if (t) {
            SDL_FillRect(t->Surface(), nullptr, 0xFFFFFFFFu);
            t->MarkChanged();
        }
        r.white = FromTexture(t, "white");
    }
    return r.white;
}

void Sprites::ClearCache() {
    Reg().cache.clear();
}

}  // namespace Engine
