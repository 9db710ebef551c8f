// Where the garments draw. A garment's skeleton draws on a sorting layer, not in the interface's
// hierarchy order, so it takes its layer from the nearest DrawLayer above it: in a basin (behind the
// front rim), in the hand, carried over everything, on the line. FollowDrawLayer on the skeleton's node
// follows its holder wherever the phases put it; the node's nested canvas (the mud) draws just above it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Canvas.h"

class DrawLayer : public Engine::Component {
public:
    std::string layer = "Default";
    int order = 0;
};

class FollowDrawLayer : public Engine::Component {
public:
    // The layer that applies to `node`: the nearest DrawLayer on its ancestors, or nullptr.
    static const DrawLayer* Above(const Engine::Node* node) {
        for (Engine::Node* n = node->GetParent(); n != nullptr; n = n->GetParent()) {
            if (const auto* d = n->GetComponent<DrawLayer>()) return d;
        }
        return nullptr;
    }

protected:
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply() {
        const DrawLayer* d = Above(GetNode());
        if (d == nullptr || (d->layer == layer_ && d->order == order_)) return;
        layer_ = d->layer;
        order_ = d->order;
        if (auto* skeleton = GetComponent<Engine::SkeletonComponent>()) skeleton->sorting = {layer_, order_};
        for (auto* canvas : GetNode()->GetComponentsInChildren<Engine::Canvas>(true)) {
            canvas->sortingLayerName = layer_;
            canvas->sortingOrder = order_ + 1;
        }
    }
    std::string layer_;
    int order_ = -1;
};
