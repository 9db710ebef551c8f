/*
 * Derives a rectangle from its parent's: the anchors pick a reference point in the parent's
 * rectangle, and the anchored position is the node's local position measured from that point. Only
 * the node's position is stored, so a change of anchors, pivot or size would silently shift
 * anchored positions. The setters therefore read them for the rectangle and its descendants, make
 * the change, then write them back. Sizes are worked out up the tree as far as the anchors
 * require, and world queries go through the node's transform.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"

namespace Engine {

namespace {
struct Saved {
    RectTransform* rect;
    Vec2 anchored;
};
// Lists parents before their children. A node without a rectangle adds no entry but its children
// are still visited; a destroyed one is skipped with its subtree.
void SaveSubtree(const Node* node, std::vector<Saved>& out) {
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->GetChild(i);
        if (child->IsDestroyed()) continue;
        if (RectTransform* r = RectTransform::Of(child)) out.push_back({r, r->AnchoredPosition()});
        SaveSubtree(child, out);
    }
}
}  // namespace

RectTransform* RectTransform::Of(const Node* node) {
    if (node == nullptr) return nullptr;
    // Asked for every rectangle drawn and for each parent's layout: remembered on the node.
    static const std::string* const kType = detail::InternedTypeName<RectTransform>();
    // Type names are interned, so comparing addresses identifies the type. A destroyed memo or one
    // of another type falls through to the search.
    if (Component* memo = node->LookupMemo(); memo && !memo->IsDestroyed() && &memo->TypeName() == kType)
        return static_cast<RectTransform*>(memo);
    RectTransform* found = node->GetComponent<RectTransform>();
    // A miss is not remembered, so a rectangle added later is still found.
    if (found) node->SetLookupMemo(found);
    return found;
}

RectTransform* RectTransform::Ensure(Node* node) {
    if (RectTransform* r = Of(node)) return r;
    return node ? node->AddComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    const Node* parent = GetNode() ? GetNode()->GetParent() : nullptr;
    const RectTransform* p = Of(parent);
    return p ? p->LocalRect() : Rect{};
}

Vec2 RectTransform::AnchorReference() const {
    const Rect pr = ParentRect();
    // With a parent spanning -100 to 100 and anchors 0 and 1, a pivot of 0.25 gives the reference
    // x = -100 + 200 * 0.25 = -50.
    const Vec2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Vec2 RectTransform::Size() const {
    // Anchors at one point: the size is the size delta, whatever the parent's rectangle.
    if (anchorMin_.x == anchorMax_.x && anchorMin_.y == anchorMax_.y) return sizeDelta_;
    const Rect pr = ParentRect();
    // A parent 200 wide with anchors 0.25 and 0.75 and a delta of 10 gives 200 * 0.5 + 10 = 110.
    return {pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::LocalRect() const {
    const Vec2 s = Size();
    // The pivot is the local origin: at 0.5, a width of 80 runs from -40 to 40.
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchoredPosition() const {
    if (GetNode() == nullptr) return {};
    return GetNode()->LocalPosition().xy() - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    Node* n = GetNode();
    if (n == nullptr) return;
    const Vec2 p = AnchorReference() + v;
    const Vec3 old = n->LocalPosition();
    if (old.x != p.x || old.y != p.y) n->SetLocalPosition({p.x, p.y, old.z});
}

// Runs `change` so that this rectangle's anchored position and every descendant's stay as they were;
// parents are restored before their children, so each child is placed in its parent's new rectangle.
template <class F>
void RectTransform::ChangeKeepingLayout(F&& change) {
    // Must be read before the change, since it is computed from the very fields being changed. If
    // a parent with pivot 0.5 grows from 200 to 300 wide, its right edge moves from 100 to 150,
    // and a child anchored there at -10 goes from x = 90 to 140.
    const Vec2 mine = AnchoredPosition();
    std::vector<Saved> saved;
    if (GetNode()) SaveSubtree(GetNode(), saved);
    change();
    SetAnchoredPosition(mine);
    for (const Saved& s : saved) s.rect->SetAnchoredPosition(s.anchored);
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == anchorMin_) return;
    ChangeKeepingLayout([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == anchorMax_) return;
    ChangeKeepingLayout([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // Both anchors change in one step, so the subtree is saved and restored once.
    ChangeKeepingLayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vec2 v) {
    if (v == pivot_) return;
    ChangeKeepingLayout([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    ChangeKeepingLayout([&] { sizeDelta_ = v; });
}

void RectTransform::SetSize(Vec2 size) {
    const Rect pr = ParentRect();
    // Inverts Size: under a parent 200 wide with anchors 0 and 1, a width of 150 needs a delta of
    // -50.
    SetSizeDelta({size.x - pr.width * (anchorMax_.x - anchorMin_.x),
                  size.y - pr.height * (anchorMax_.y - anchorMin_.y)});
}

void RectTransform::Stretch() {
    ChangeKeepingLayout([&] {
        anchorMin_ = {0, 0};
        anchorMax_ = {1, 1};
        sizeDelta_ = {0, 0};
    });
    // The change above put the old anchored position back, so the offset is cleared afterwards;
    // descendants depend on this rectangle's size and pivot, not its position.
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetPivotKeepingRect(Vec2 v) {
    Node* n = GetNode();
    if (n == nullptr) return;
    const Vec2 size = Size();
    const Vec2 shift{(v.x - pivot_.x) * size.x, (v.y - pivot_.y) * size.y};  // node units
    // The node's origin moves by `shift` in its own frame, i.e. by its scaled, rotated image in the parent.
    const Vec3 inParent = n->LocalRotation().Rotate(Vec3::Scale(n->LocalScale(), Vec3(shift)));
    std::vector<Saved> saved;
    SaveSubtree(n, saved);
    pivot_ = v;
    n->SetLocalPosition(n->LocalPosition() + inParent);
    for (const Saved& s : saved) s.rect->SetAnchoredPosition(s.anchored);
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
    const Rect r = LocalRect();
    const Node* n = GetNode();
    const Vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.YMax(), 0}, {r.XMax(), r.YMax(), 0}, {r.XMax(), r.y, 0}};
    // Without a node the local corners are returned unchanged.
    for (int i = 0; i < 4; ++i) corners[i] = n ? n->TransformPoint(local[i]) : local[i];
}

// Axis-aligned bounds of the four corners, so a rotated rectangle yields a larger box: a 2 by 2
// square turned by 45 degrees gives about 2.83 by 2.83.
Rect RectTransform::WorldRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldToLocal(Vec3 world) const {
    return GetNode() ? GetNode()->InverseTransformPoint(world).xy() : world.xy();
}

// Tests in local space, so rotation and scale are accounted for. Edges count as inside, so two
// touching rectangles both contain a point on their shared edge.
bool RectTransform::ContainsWorldPoint(Vec3 world) const {
    const Rect r = LocalRect();
    const Vec2 p = WorldToLocal(world);
    return p.x >= r.x && p.x <= r.XMax() && p.y >= r.y && p.y <= r.YMax();
}

}  // namespace Engine
