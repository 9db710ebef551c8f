// Rect layout: a node's rectangle in its parent's rectangle, from anchors (fractions of the parent's
// rectangle), a pivot (fraction of its own), an anchored position and a size delta, all in canvas
// units. The node's local position is the pivot's place, so rotation, scale and world positions are the
// node's own; everything here is computed from the current transforms, so it is right at once after
// any change or re-parent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    // The pivot's offset from the anchor reference point, canvas units.
    Vec2 AnchoredPosition() const;

    // Each keeps the anchored position (the rectangle moves with the anchors or pivot) and the anchored
    // positions of the children.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    // Moves the pivot while the rectangle stays where it is on screen (its node moves instead).
    void SetPivotKeepingRect(Vec2 v);
    // Sets the size (canvas units) whatever the anchors, by choosing the size delta.
    void SetSize(Vec2 size);
    // Anchors at the parent's corners with no inset: fills the parent.
    void Stretch();

    Vec2 Size() const;       // canvas units
    Rect LocalRect() const;  // in the node's own units: minimum corner at -pivot * size
    // Corners in world units: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 (&corners)[4]) const;
    // The axis-aligned bounds of the world corners, world units.
    Rect WorldRect() const;
    // A world point in this rectangle's local units (origin at the pivot).
    Vec2 WorldToLocal(Vec3 world) const;
    bool ContainsWorldPoint(Vec3 world) const;

    // The rect transform of a node (nullptr if it has none); Ensure adds one when missing.
    static RectTransform* Of(const Node* node);
    static RectTransform* Ensure(Node* node);

private:
    Rect ParentRect() const;
    Vec2 AnchorReference() const;
    template <class F>
    void ChangeKeepingLayout(F&& change);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace Engine
