// Our own triangle rasteriser for the offscreen target: textured, tinted, alpha-blended triangles into
// an ARGB8888 surface, nearest sampling, pixel-centre coverage with a fill rule so that the two halves
// of a quad never blend a pixel twice. SDL's software renderer takes tens of milliseconds for a frame
// of rotated sprites; this path keeps screenshots and benchmarks fast and needs no display.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

struct SDL_Surface;

namespace Engine {

// Draws `list` in command order into `target` (ARGB8888). Batched: consecutive commands that share a
// texture and a clip are set up and drawn as one run of triangles.
RenderStats RasterizeDrawList(SDL_Surface* target, const DrawList& list, bool batched);

}  // namespace Engine
