/*
 * Paints ellipses into a byte mask and keeps two values in step with the pixels: the coverage sum
 * and the dirty rectangle. Stamp updates both as it writes, StampLine works through Stamp, and
 * Fill and Clear set both outright. A new way of writing pixels must do the same, or
 * ErasedFraction drifts from RecountErasedFraction and the changed region is missed.
 */
#include "engine/effects/ScratchMask.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Sides are raised to at least 1, so the pixel count that ErasedFraction divides by is never zero.
ScratchMask::ScratchMask(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

bool ScratchMask::Stamp(Vec2 center, float rx, float ry, ScratchBrushMode mode) {
    if (rx <= 0 || ry <= 0) return false;
    // Pixel (x, y) is covered when its centre lies inside the ellipse.
    const int x0 = std::max(0, static_cast<int>(std::floor(center.x - rx)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(center.x + rx)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(center.y - ry)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(center.y + ry)) + 1);
    if (x0 >= x1 || y0 >= y1) return false;
    const uint8_t target = mode == ScratchBrushMode::Erase ? 255 : 0;
    const float iry2 = 1.0f / (ry * ry);
    PixelRect changed;
    bool any = false;
    for (int y = y0; y < y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - center.y;
        const float rest = 1.0f - dy * dy * iry2;
        // This row misses the ellipse; going on would take the root of a negative number.
        if (rest < 0) continue;
        // The row's span of covered pixel centres, solved directly instead of testing every pixel.
        const float half = rx * std::sqrt(rest);
        // Centres sit at x + 0.5: with center.x 5 and half 2 the span is 3 to 7, end excluded, so
        // pixels 3..6 are covered.
        const int sx0 = std::max(x0, static_cast<int>(std::ceil(center.x - half - 0.5f)));
        const int sx1 = std::min(x1, static_cast<int>(std::floor(center.x + half - 0.5f)) + 1);
        uint8_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        int rowFirst = -1, rowLast = -1;
        for (int x = sx0; x < sx1; ++x) {
            const uint8_t old = row[x];
            // Skipped pixels leave the sum and the dirty region alone, so repeating a stamp
            // returns false.
            if (old == target) continue;
            coverage_ = coverage_ - old + target;
            row[x] = target;
            if (rowFirst < 0) rowFirst = x;
            rowLast = x;
        }
        if (rowFirst >= 0) {
            any = true;
            changed.Include({rowFirst, y, rowLast + 1, y + 1});
        }
    }
    dirty_.Include(changed);
    return any;
}

bool ScratchMask::StampLine(Vec2 from, Vec2 to, float rx, float ry, ScratchBrushMode mode) {
    // The floor of 0.5 keeps the divisor above zero. Radii 4 and 6 give spacing 2; a length of 9
    // then takes 5 steps, six stamps.
    const float spacing = std::max(0.5f, std::min(rx, ry) * 0.5f);
    const float length = Vec2::Distance(from, to);
    const int steps = static_cast<int>(std::ceil(length / spacing));
    bool any = false;
    for (int i = 0; i <= steps; ++i) {
        const float t = steps == 0 ? 1.0f : static_cast<float>(i) / static_cast<float>(steps);
        // Stamp stands left of the ||, so it still runs once `any` is true.
        any = Stamp(Vec2::Lerp(from, to, t), rx, ry, mode) || any;
    }
    return any;
}

void ScratchMask::Fill() {
    std::fill(pixels_.begin(), pixels_.end(), 255);
    coverage_ = static_cast<uint64_t>(pixels_.size()) * 255u;
    dirty_ = {0, 0, width_, height_};
}

void ScratchMask::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    coverage_ = 0;
    dirty_ = {0, 0, width_, height_};
}

float ScratchMask::ErasedFraction() const {
    return static_cast<float>(static_cast<double>(coverage_) / (static_cast<double>(pixels_.size()) * 255.0));
}

float ScratchMask::RecountErasedFraction() const {
    uint64_t sum = 0;
    for (uint8_t p : pixels_) sum += p;
    return static_cast<float>(static_cast<double>(sum) / (static_cast<double>(pixels_.size()) * 255.0));
}

PixelRect ScratchMask::TakeDirty() {
    PixelRect out = dirty_;
    dirty_ = {};
    return out;
}

}  // namespace Engine
