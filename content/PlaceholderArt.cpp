#include "content/PlaceholderArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
        if (part == "arm" || part == "leg" || part == "eye_closed") {
            return Paint(128, 40, 4, [](float x, float y) { return RoundedBox(x, y, 62, 18, 18); });
        }
        if (part == "mouth_smile" || part == "mouth_sad") {
            // A smiling arc: the lower half of a ring.
            return Paint(96, 40, 0, [](float x, float y) {
                const float ring = std::abs(Ellipse(x, y - 16, 42, 30)) - 5;
                return y > 16 ? std::max(ring, y - 16) : ring;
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

}  // namespace Content
