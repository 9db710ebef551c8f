// ScratchMask: the CPU coverage mask of a scratch surface. Each pixel holds how much of the picture is
// erased there (0: fully visible, 255: fully erased). Stamps keep a running sum of coverage, so the
// erased fraction costs the brush's area, not the mask's; the changed region is kept for upload.
// Coordinates are mask pixels, (0, 0) at the bottom-left.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class ScratchBrushMode { Erase, Restore };

class ScratchMask {
public:
    ScratchMask(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    // An elliptical brush with radii (rx, ry) in pixels centred at `center`; Erase raises coverage to 255,
    // Restore lowers it to 0. Returns whether any pixel changed.
    bool Stamp(Vec2 center, float rx, float ry, ScratchBrushMode mode);
    // Stamps from `from` to `to` every `spacing` pixels (at most half the smaller radius), both ends
    // included, so a fast stroke leaves no gap.
    bool StampLine(Vec2 from, Vec2 to, float rx, float ry, ScratchBrushMode mode);
    void Fill();   // everything erased
    void Clear();  // nothing erased

    // Erased fraction in [0, 1], kept up to date by every change.
    float ErasedFraction() const;
    // The naive count over every pixel; for checks and comparison.
    float RecountErasedFraction() const;

    // The region changed since the last TakeDirty (empty when nothing changed).
    const PixelRect& Dirty() const { return dirty_; }
    PixelRect TakeDirty();

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t coverage_ = 0;  // sum of all pixels
    PixelRect dirty_;
};

}  // namespace Engine
