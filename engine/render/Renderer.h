// Renderer: the base of components that draw world pictures (sprites, skeletons, particles, lines).
// Each frame the scene's renderers are asked, in no promised order, to add to the draw list; the
// list's sort puts them in order by sorting layer, then order in layer.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace Engine {

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    SortKey Key() const { return {false, SortingLayers::Value(sortingLayerName), sortingOrder}; }

    // Adds this frame's geometry. On entry the view maps world units to pixels for the main camera and
    // the sort key is Key(); an override may set another key for parts of itself.
    virtual void Draw(DrawList& list) = 0;
};

}  // namespace Engine
