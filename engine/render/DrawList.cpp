#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Engine {

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {};
    const float id = 1.0f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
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
    clips_.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    clipStack_.push_back(static_cast<int>(clips_.size()) - 1);
}

void DrawList::PopClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void DrawList::Push(const TexturePtr& texture, uint32_t firstVertex, uint32_t firstIndex) {
    Command c;
    c.texture = texture;
    c.key = key_;
    c.clip = clipStack_.empty() ? -1 : clipStack_.back();
    c.firstVertex = firstVertex;
    c.vertexCount = static_cast<uint32_t>(vertices_.size()) - firstVertex;
    c.firstIndex = firstIndex;
    c.indexCount = static_cast<uint32_t>(indices_.size()) - firstIndex;
    c.sequence = sequence_++;
    commands_.push_back(std::move(c));
}

void DrawList::AddQuad(const TexturePtr& texture, const Vec2 (&corners)[4], Color tint, UvRect uv) {
    const auto v0 = static_cast<uint32_t>(vertices_.size());
    const auto i0 = static_cast<uint32_t>(indices_.size());
    AppendQuad(corners, tint, uv, 0);
    Push(texture, v0, i0);
    commands_.back().quads = true;
}

void DrawList::AddJoinedQuad(const TexturePtr& texture, const Vec2 (&corners)[4], Color tint, UvRect uv) {
    if (commands_.empty()) return AddQuad(texture, corners, tint, uv);
    Command& last = commands_.back();
    const int clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (last.texture != texture || !(last.key == key_) || last.clip != clip ||
        last.firstVertex + last.vertexCount != vertices_.size() ||
        last.firstIndex + last.indexCount != indices_.size())
        return AddQuad(texture, corners, tint, uv);
    AppendQuad(corners, tint, uv, last.vertexCount);
    last.vertexCount += 4;
    last.indexCount += 6;
}

void DrawList::AppendQuad(const Vec2 (&corners)[4], Color tint, UvRect uv, uint32_t firstIndex) {
    const auto v0 = static_cast<uint32_t>(vertices_.size());
    const auto i0 = static_cast<uint32_t>(indices_.size());
    const Vec2 uvs[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
    vertices_.resize(v0 + 4);
    for (int i = 0; i < 4; ++i) vertices_[v0 + i] = {view_.Apply(corners[i]), tint, uvs[i]};
    indices_.resize(i0 + 6);
    constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) indices_[i0 + i] = firstIndex + kQuad[i];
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
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        if (indices[i] >= vertices.size()) {  // a bad mesh draws nothing rather than reading past its end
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
    std::stable_sort(commands_.begin(), commands_.end(), before);
}

void DrawList::Clear() {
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
    return it == t.end() ? 0 : it->second;
}

void SortingLayers::Reset() {
    LayerTable() = {{"Default", 0}};
}

}  // namespace Engine
