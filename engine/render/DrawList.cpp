/*
 * Collects quads, fans and triangles into shared vertex and index arrays, plus commands that each
 * name a stretch of both. A command takes the sort key and innermost clip in force when it is
 * added, so both must be set beforehand. Sort reorders the commands alone and leaves the arrays in
 * place; Clear empties the list for reuse. The table of sorting layers is separate, shared by the
 * whole process and untouched by Clear.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Engine {

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; callers get the default transform
    // instead of infinities.
    if (det == 0) return {};
    const float id = 1.0f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The shift is run through the inverted axes and negated: for scale 2 and shift 10, the
    // inverse is scale 0.5 and shift -5, so 3 goes to 16 and back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::Rotate(float degrees) {
    const float s = std::sin(degrees * kDeg2Rad), co = std::cos(degrees * kDeg2Rad);
    return {co, s, -s, co, 0, 0};
}

void DrawList::PushClip(const Rect& rect) {
    const Vec2 p[4] = {view_.Apply(rect.Min()), view_.Apply({rect.XMax(), rect.y}), view_.Apply(rect.Max()),
                       view_.Apply({rect.x, rect.YMax()})};
    // The view may flip or rotate the rectangle, so the clip is the upright box around all four
    // corners; under a rotation it covers more than the rectangle itself.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    if (!clipStack_.empty() && clipStack_.back() >= 0) {
        const Rect& outer = clips_[static_cast<size_t>(clipStack_.back())];
        x0 = std::max(x0, outer.x), y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.XMax()), y1 = std::min(y1, outer.YMax());
    }
    // A clip outside its parent gets zero size, never a negative one: 150 to 200 inside 0 to 100
    // has width 0.
    clips_.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    clipStack_.push_back(static_cast<int>(clips_.size()) - 1);
}

void DrawList::PopClip() {
    // Only the stack shrinks. The rectangle stays in clips_, because commands already added refer
    // to it by index.
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void DrawList::Push(const TexturePtr& texture, uint32_t firstVertex, uint32_t firstIndex) {
    Command c;
    c.texture = texture;
    c.key = key_;
    c.clip = clipStack_.empty() ? -1 : clipStack_.back();
    c.firstVertex = firstVertex;
    // Counts are whatever the arrays have grown by since the given starts, so geometry must be
    // appended before this call; AppendQuads, whose vertices come later, corrects the count
    // itself.
    c.vertexCount = static_cast<uint32_t>(vertices_.size()) - firstVertex;
    c.firstIndex = firstIndex;
    c.indexCount = static_cast<uint32_t>(indices_.size()) - firstIndex;
    c.sequence = sequence_++;
    commands_.push_back(std::move(c));
}

namespace {
// Hands one quad's corners and tint to WriteQuads.
struct OneQuad {
    // Refers to the caller's corners, so it must not outlive the call that made it.
    const Vec2 (&from)[4];
    Color color;
    void operator()(size_t, Vec2 (&corners)[4], Color& tint) const {
        std::copy_n(from, 4, corners);
        tint = color;
    }
};
}  // namespace

void DrawList::AddQuad(const TexturePtr& texture, const Vec2 (&corners)[4], Color tint, UvRect uv) {
    OneQuad quad{corners, tint};
    AppendQuads(texture, 1, false);
    WriteQuads(uv, 1, quad);
}

void DrawList::AddJoinedQuad(const TexturePtr& texture, const Vec2 (&corners)[4], Color tint, UvRect uv) {
    OneQuad quad{corners, tint};
    AppendQuads(texture, 1, true);
    WriteQuads(uv, 1, quad);
}

void DrawList::AppendQuads(const TexturePtr& texture, size_t count, bool join) {
    const auto v0 = static_cast<uint32_t>(vertices_.size());
    const auto i0 = static_cast<uint32_t>(indices_.size());
    if (count == 0) return;
    Command* last = commands_.empty() ? nullptr : &commands_.back();
    const int clip = clipStack_.empty() ? -1 : clipStack_.back();
    // Joining needs the same texture, key and clip, and a last command that ends exactly where
    // both arrays end. After a Sort the last command may be a different one, which the range test
    // catches.
    if (last == nullptr || last->texture != texture || !(last->key == key_) || last->clip != clip ||
        last->firstVertex + last->vertexCount != v0 || last->firstIndex + last->indexCount != i0)
        join = false;
    const auto vertexCount = 4 * static_cast<uint32_t>(count);
    // Growing by at least half again keeps quads added one at a time from reallocating each time.
    if (vertices_.capacity() < v0 + vertexCount)
        vertices_.reserve(std::max<size_t>(v0 + vertexCount, vertices_.capacity() * 3 / 2));
    // The indices count from the command's first vertex.
    const uint32_t base = join ? last->vertexCount : 0;
    indices_.resize(i0 + 6 * count);
    uint32_t* index = indices_.data() + i0;
    // Joining one quad to a command that has 4 vertices writes 4, 5, 6 and 4, 6, 7.
    for (uint32_t q = base; q < base + vertexCount; q += 4, index += 6) {
        index[0] = q, index[1] = q + 1, index[2] = q + 2;
        index[3] = q, index[4] = q + 2, index[5] = q + 3;
    }
    if (join) {
        last->vertexCount += vertexCount;
        last->indexCount += 6 * static_cast<uint32_t>(count);
    } else {
        Push(texture, v0, i0);  // counts the indices; the vertices follow
        commands_.back().vertexCount = vertexCount;
        commands_.back().quads = true;
    }
}

void DrawList::AddSprite(const TexturePtr& texture, Vec2 center, Vec2 size, float rotationDegrees, Color tint,
                         UvRect uv) {
    const Affine2 r = Affine2::Rotate(rotationDegrees);
    const Vec2 hx = r.ApplyVector({size.x * 0.5f, 0}), hy = r.ApplyVector({0, size.y * 0.5f});
    // Top-left of the picture is at -x, +y for y-up units.
    const Vec2 corners[4] = {center - hx + hy, center + hx + hy, center + hx - hy, center - hx - hy};
    AddQuad(texture, corners, tint, uv);
}

void DrawList::AddFan(const TexturePtr& texture, std::span<const DrawVertex> vertices) {
    if (vertices.size() < 3) return;
    const auto v0 = static_cast<uint32_t>(vertices_.size());
    const auto i0 = static_cast<uint32_t>(indices_.size());
    for (const DrawVertex& v : vertices) vertices_.push_back({view_.Apply(v.position), v.color, v.uv});
    // Each triangle shares vertex 0: five vertices give (0,1,2), (0,2,3), (0,3,4). The outline
    // should therefore be convex, or at least wholly visible from its first vertex.
    for (uint32_t i = 1; i + 1 < vertices.size(); ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    Push(texture, v0, i0);
}

void DrawList::AddTriangles(const TexturePtr& texture, std::span<const DrawVertex> vertices,
                            std::span<const uint32_t> indices) {
    if (vertices.empty() || indices.size() < 3) return;
    const auto v0 = static_cast<uint32_t>(vertices_.size());
    const auto i0 = static_cast<uint32_t>(indices_.size());
    for (const DrawVertex& v : vertices) vertices_.push_back({view_.Apply(v.position), v.color, v.uv});
    // Leftover indices that make no full triangle are dropped: 8 indices draw 6.
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        if (indices[i] >= vertices.size()) {  // a bad mesh draws nothing rather than reading past its end
            // Both arrays go back to their length at entry, so no stray geometry is left without a
            // command.
            vertices_.resize(v0);
            indices_.resize(i0);
            return;
        }
        indices_.push_back(indices[i]);
    }
    Push(texture, v0, i0);
}

void DrawList::Sort() {
    // Often already in order (one layer, or renderers met in drawing order): then there is nothing to do.
    const auto before = [](const Command& x, const Command& y) { return x.key.Before(y.key); };
    if (std::is_sorted(commands_.begin(), commands_.end(), before)) return;
    // Stable, so commands with equal keys keep their present order and later ones still draw on
    // top.
    std::stable_sort(commands_.begin(), commands_.end(), before);
}

void DrawList::Clear() {
    // The view and key are reset too, so they must be set again before the next adds.
    view_ = {};
    key_ = {};
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    clips_.clear();
    clipStack_.clear();
    sequence_ = 0;
}

namespace {
std::unordered_map<std::string, int>& LayerTable() {
    // Built on first use, so layers can be defined even while other files' statics are being
    // initialised.
    static std::unordered_map<std::string, int> table{{"Default", 0}};
    return table;
}
}  // namespace

void SortingLayers::Define(const std::string& name, int value) {
    LayerTable()[name] = value;
}

int SortingLayers::Value(const std::string& name) {
    auto& t = LayerTable();
    auto it = t.find(name);
    // An unknown name counts as 0, the initial value of "Default", and the lookup doesn't add it
    // to the table.
    return it == t.end() ? 0 : it->second;
}

void SortingLayers::Reset() {
    LayerTable() = {{"Default", 0}};
}

}  // namespace Engine
