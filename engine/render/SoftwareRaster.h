// Our own rasteriser for the offscreen target: textured, tinted, alpha-blended triangles into an ARGB8888
// surface (texels copied where a picture is drawn upright at its size, bilinear from a premultiplied copy
// of the picture where it is turned or resized), pixel-centre coverage with a fill rule so that a pixel on an
// edge shared by two triangles is drawn once. A quad of two triangles that one affine map textures is filled
// as one polygon, set up once and then filled band by band; bands of rows are drawn in parallel when the
// frame has enough work for more than one core. SDL's software renderer takes tens of milliseconds for a
// frame of rotated sprites; this path keeps screenshots and benchmarks fast and needs no display.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

struct SDL_Surface;

namespace Engine {

// How spans are filled: eight pixels at a time with AVX2 where the processor has it, else four at a time
// with SSE2 where the build targets it; SSE2 only; or pixel by pixel, the portable reference the others
// are checked against. All give exactly the same pixels.
enum class RasterPath { kFast, kSse2, kReference };

// Draws `list` in command order into `target` (ARGB8888). Batched: consecutive commands that share a
// texture and a clip count as one draw call. With `clearTo` (a pixel of the target's format), every row
// is first set to it, by the same threads that then draw the row.
RenderStats RasterizeDrawList(SDL_Surface* target, const DrawList& list, bool batched,
                              std::optional<uint32_t> clearTo = std::nullopt,
                              RasterPath path = RasterPath::kFast);

}  // namespace Engine
