// Our own rasteriser for the offscreen target: textured, tinted, alpha-blended triangles into an ARGB8888
// surface (texels copied where a picture is drawn upright at its size, bilinear where it is turned or
// resized), pixel-centre coverage with a fill rule so that a pixel on an edge shared by
// two triangles is drawn once. A quad of two triangles that one affine map textures is filled as one
// polygon. Bands of rows are drawn in parallel. SDL's software renderer takes tens of milliseconds for a
// frame of rotated sprites; this path keeps screenshots and benchmarks fast and needs no display.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

struct SDL_Surface;

namespace Engine {

// Draws `list` in command order into `target` (ARGB8888). Batched: consecutive commands that share a
// texture and a clip count as one draw call. With `clearTo` (a pixel of the target's format), every row
// is first set to it, by the same threads that then draw the row.
RenderStats RasterizeDrawList(SDL_Surface* target, const DrawList& list, bool batched,
                              std::optional<uint32_t> clearTo = std::nullopt);

}  // namespace Engine
