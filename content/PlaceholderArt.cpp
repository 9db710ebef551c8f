#include "content/PlaceholderArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "engine/render/Sprite.h"

#include "content/Palette.h"

namespace Content {

namespace {

// Signed distance in pixels to a shape (negative inside), for a pixel centre (x, y) measured from the
// picture's centre, y up.
using Shape = std::function<float(float x, float y)>;

float Ellipse(float x, float y, float rx, float ry) {
    const float k = std::sqrt((x * x) / (rx * rx) + (y * y) / (ry * ry));
    return (k - 1) * std::min(rx, ry);
}
float RoundedBox(float x, float y, float hw, float hh, float r) {
    const float qx = std::abs(x) - (hw - r), qy = std::abs(y) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A star of `points` tips between radii `inner` and `outer`, by its polar outline.
float Star(float x, float y, int points, float inner, float outer) {
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x) + Engine::kPi / 2;
    const float sector = 2 * Engine::kPi / static_cast<float>(points);
    const float f = std::abs(std::fmod(a + 100 * sector, sector) / sector - 0.5f) * 2;  // 1 at a tip
    return r - (inner + (outer - inner) * f * f);
}

PaintedPicture Paint(int w, int h, float outline, const Shape& shape) {
    PaintedPicture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    const Engine::Color ink = kPalette.ink;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const float x = static_cast<float>(i) + 0.5f - static_cast<float>(w) * 0.5f;
            const float y = static_cast<float>(h) * 0.5f - (static_cast<float>(j) + 0.5f);
            const float d = shape(x, y);
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            // A soft ink rim: white inside, blending to ink across the outline band.
            const float rim = outline > 0 ? std::clamp((d + outline) / (outline * 0.6f), 0.0f, 1.0f) : 0;
            uint8_t* px = &p.rgba[(static_cast<size_t>(j) * w + i) * 4];
            px[0] = static_cast<uint8_t>(255 * Engine::Lerp(1, ink.r, rim));
            px[1] = static_cast<uint8_t>(255 * Engine::Lerp(1, ink.g, rim));
            px[2] = static_cast<uint8_t>(255 * Engine::Lerp(1, ink.b, rim));
            px[3] = static_cast<uint8_t>(255 * alpha);
        }
    }
    return p;
}

// Deterministic blobs for mud: a few ellipses placed by a hash of the name.
float Blobs(float x, float y, float hw, float hh, uint32_t seed) {
    float d = 1e9f;
    for (int k = 0; k < 6; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const float bx = (static_cast<float>(seed % 1000) / 1000 - 0.5f) * hw * 1.4f;
        seed = seed * 1664525u + 1013904223u;
        const float by = (static_cast<float>(seed % 1000) / 1000 - 0.5f) * hh * 1.4f;
        seed = seed * 1664525u + 1013904223u;
        const float r = std::min(hw, hh) * (0.18f + static_cast<float>(seed % 100) / 100 * 0.15f);
        d = std::min(d, Ellipse(x - bx, y - by, r * 1.2f, r));
    }
    return d;
}

// A circular arrow: three quarters of a ring starting at `turn` (radians, counter-clockwise from the
// right) with a head at its leading end; `flat` squashes it into the ellipse of a turn seen edge-on.
float SpinArrow(float x, float y, float turn, float flat) {
    const float sy = y / flat;
    const float r = std::sqrt(x * x + sy * sy);
    const float a = std::atan2(sy, x);
    const float arc = 1.5f * Engine::kPi;
    // Angle travelled from the tail, in [0, 2 pi).
    const float along = std::fmod(a - turn + 4 * Engine::kPi, 2 * Engine::kPi);
    // Seen edge-on the ring is drawn thicker, so its squashed top and bottom still read.
    const float band = along <= arc ? std::abs(r - 34) - 6 / std::sqrt(flat) : 1e9f;
    // The head: a triangle at the leading end, pointing along the turn.
    const float headAngle = turn + arc;
    const float hx = std::cos(headAngle) * 34, hy = std::sin(headAngle) * 34;
    const float tx = -std::sin(headAngle), ty = std::cos(headAngle);  // direction of travel
    const float px = x - hx, py = sy - hy;
    const float u = px * tx + py * ty;   // along the travel
    const float v = -px * ty + py * tx;  // across it
    const float head = std::max(std::abs(v) - (14 - u) * 0.9f, std::max(-u - 4, u - 14));
    // Distances measured across the squash, near enough for a soft rim.
    return std::min(band, head) * std::sqrt(flat);
}

}  // namespace

PaintedPicture PaintPlaceholder(const std::string& picture) {
    const auto slash = picture.find('/');
    if (slash == std::string::npos) return {};
    const std::string owner = picture.substr(0, slash), part = picture.substr(slash + 1);
    const bool character = owner == "Rude" || owner == "Tobbin";
    if (character) {
        if (part == "head" || part == "eye" || part == "pupil" || part == "belly" || part == "mouth_open") {
            return Paint(96, 96, part == "pupil" ? 0 : 5,
                         [](float x, float y) { return Ellipse(x, y, 46, 46); });
        }
        if (part == "body" || part == "body_dirty") {
            return Paint(96, 112, 5, [](float x, float y) { return RoundedBox(x, y, 46, 54, 30); });
        }
        if (part == "arm" || part == "leg" || part == "eye_closed" || part == "brow") {
            return Paint(128, 40, 4, [](float x, float y) { return RoundedBox(x, y, 62, 18, 18); });
        }
        if (part == "mouth_smile" || part == "mouth_sad") {
            // A smiling arc: the lower half of a ring.
            return Paint(96, 40, 0, [](float x, float y) {
                const float ring = std::abs(Ellipse(x, y - 16, 42, 30)) - 5;
                return y > 16 ? std::max(ring, y - 16) : ring;
            });
        }
        if (part == "bow") {
            return Paint(72, 44, 3, [](float x, float y) {
                return std::min(
                    {Ellipse(x + 18, y, 16, 14), Ellipse(x - 18, y, 16, 14), Ellipse(x, y, 8, 9)});
            });
        }
        if (part == "hair" && owner == "Rude") {
            return Paint(128, 64, 4, [](float x, float y) {
                // Five spikes over a rounded base.
                const float base = RoundedBox(x, y + 14, 60, 16, 14);
                const float u = std::fmod(x + 64 + 1280, 25.6f) / 25.6f;
                const float tip = -20 + 44 * (1 - std::abs(u - 0.5f) * 2);
                return std::min(base, std::max(y - tip, std::abs(x) - 60));
            });
        }
        if (part == "hair") {
            return Paint(64, 64, 4, [](float x, float y) {
                return std::min(Ellipse(x, y + 8, 22, 20), Ellipse(x + 10, y - 14, 12, 12));  // a curled tuft
            });
        }
        if (part == "dirt_spots" || part == "head_dirt") {
            const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(picture));
            return Paint(96, 96, 0, [seed](float x, float y) { return Blobs(x, y, 46, 46, seed); });
        }
        return {};
    }
    if (owner == "Tutorial") {
        if (part == "hand_palm")
            return Paint(96, 112, 5, [](float x, float y) { return RoundedBox(x, y, 44, 52, 28); });
        if (part == "hand_finger" || part == "hand_thumb")
            return Paint(40, 128, 4, [](float x, float y) { return RoundedBox(x, y, 17, 61, 17); });
        if (part == "hand_knuckles") {
            return Paint(96, 48, 4, [](float x, float y) {
                float d = 1e9f;
                for (float cx : {-28.0f, 0.0f, 28.0f}) d = std::min(d, Ellipse(x - cx, y, 16, 20));
                return d;
            });
        }
        if (part == "tap_ring")
            return Paint(96, 96, 0, [](float x, float y) { return std::abs(Ellipse(x, y, 42, 42)) - 5; });
        for (const char* kind : {"spin_arrow_flat_", "spin_arrow_"}) {
            const std::string prefix = kind;
            if (part.rfind(prefix, 0) != 0) continue;
            const float frame = static_cast<float>(std::atoi(part.c_str() + prefix.size()));
            const float turn = frame * Engine::kPi / 4;
            const float flat = prefix == "spin_arrow_flat_" ? 0.45f : 1.0f;
            return Paint(96, 96, 3, [turn, flat](float x, float y) { return SpinArrow(x, y, turn, flat); });
        }
        return {};
    }
    if (owner == "Effect") {
        if (part == "star") return Paint(64, 64, 3, [](float x, float y) { return Star(x, y, 5, 12, 30); });
        if (part == "sparkle") return Paint(64, 64, 0, [](float x, float y) { return Star(x, y, 4, 9, 30); });
        if (part == "heart") {
            return Paint(64, 64, 3, [](float x, float y) {
                const float lobes = std::min(Ellipse(x - 11, y - 6, 15, 15), Ellipse(x + 11, y - 6, 15, 15));
                // The lower point: below y = 6 and above the two slopes meeting at (0, -26).
                const float wedge = std::max((-26 + 1.25f * std::abs(x) - y) / 1.6f, y - 6);
                return std::min(lobes, wedge);
            });
        }
        if (part == "drop" || part == "puff" || part == "confetti") {
            if (part == "confetti")
                return Paint(32, 16, 0, [](float x, float y) { return RoundedBox(x, y, 15, 7, 2); });
            return Paint(64, 64, 0, [](float x, float y) { return Ellipse(x, y, 30, 30); });
        }
        if (part == "bubble") {
            return Paint(64, 64, 0, [](float x, float y) {
                const float ring = std::abs(Ellipse(x, y, 28, 28)) - 3;
                return std::min(ring, Ellipse(x + 10, y - 10, 6, 5));  // rim and a highlight
            });
        }
    }
    return {};
}

Engine::PictureRef ScenePicture(const std::string& picture) {
    static std::unordered_map<std::string, Engine::PictureRef> cache;
    if (auto it = cache.find(picture); it != cache.end()) return it->second;
    Engine::PictureRef found;
    Engine::SpritePtr sprite = Engine::Sprites::Get(picture);
    if (sprite && !sprite->placeholder) found = {sprite->texture, sprite->Uv(), sprite};
    if (!found.texture) {
        const PaintedPicture painted = PaintPlaceholder(picture);
        if (painted.width > 0)
            found.texture = Engine::TextureFromPixels(painted.width, painted.height, painted.rgba, picture);
    }
    if (!found.texture && sprite) found = {sprite->texture, sprite->Uv(), nullptr};
    cache[picture] = found;
    return found;
}

}  // namespace Content
