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

// How spans are filled: the fastest the processor has (kFast); sixteen pixels at a time with AVX-512;
// eight at a time with AVX2; four at a time with SSE2; or pixel by pixel, the portable reference the
// others are checked against. A path the processor or the build lacks falls back to the next one down
// (AVX-512 to AVX2 to SSE2 to the reference). All give exactly the same pixels.
enum class RasterPath { kFast, kAvx512, kAvx2, kSse2, kReference };

// The work that one core does in a millisecond on the path that draws for `path`. A frame's work counts
// pixels of pictures drawn turned (blended smoothly), and each other pixel, each polygon's setup and each
// cleared pixel at what it costs against one of those on that path (a pixel of flat colour far less, a
// shaded one more). A frame of more is shared out among threads, about this much each; a frame of this
// much or less is drawn by the calling thread alone.
double PixelsPerMillisecond(RasterPath path);

// Draws `list` in command order into `target` (ARGB8888). Batched: consecutive commands that share a
// texture and a clip count as one draw call. With `clearTo` (a pixel of the target's format), every row
// is first set to it, by the same threads that then draw the row.
RenderStats RasterizeDrawList(SDL_Surface* target, const DrawList& list, bool batched,
                              std::optional<uint32_t> clearTo = std::nullopt,
                              RasterPath path = RasterPath::kFast);

}  // namespace Engine
