// The draw list: everything one frame draws, as textured, tinted triangles already mapped to screen
// pixels, each with a sort key. Images, sprites, text, skeletons, particles and line renderers add to it;
// a render target (the window or an offscreen surface) draws it, batched by texture.
//
//   list.SetView(camera.WorldToPixels());          // coordinates given below are world units
//   list.SetSortKey({SortingLayers::Value("Characters"), 3});
//   list.AddSprite(texture, {0, 1}, {2, 2}, 30, Color::White());   // centre, size, degrees, tint
//
// Coordinates given to the Add functions pass through the current view; the list keeps pixels (x right,
// y down, origin top-left of the target). A null texture draws untextured (flat colour).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

// An axis-aligned rectangle: minimum corner and size, in whatever units its user states.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Lower and left edges inside, upper and right edges outside.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after `first`.
    constexpr Affine2 operator*(const Affine2& first) const {
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    Affine2 Inverse() const;  // the identity when singular
    static constexpr Affine2 Identity() { return {}; }
    static constexpr Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees);  // counter-clockwise for y up
};

struct DrawVertex {
    Vec2 position;  // in the current view's input units when added; pixels once in the list
    Color color;    // multiplies the texture colour
    Vec2 uv;        // texture coordinates, 0..1, v down the picture
};

// Commands draw in ascending key order; equal keys keep the order they were added in.
struct SortKey {
    bool overlay = false;  // screen-space overlay: after everything else
    int layer = 0;         // sorting layer value (SortingLayers::Value)
    int order = 0;         // order within the layer
    constexpr bool operator==(const SortKey&) const = default;
    constexpr bool Before(const SortKey& o) const {
        if (overlay != o.overlay) return !overlay;
        if (layer != o.layer) return layer < o.layer;
        return order < o.order;
    }
};

// Texture coordinates of a quad's picture: u0, v0 at the top-left, u1, v1 at the bottom-right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class DrawList {
public:
    struct Command {
        TexturePtr texture;
        SortKey key;
        int clip = -1;         // index into Clips(), -1 for none
        uint32_t firstVertex;  // into Vertices()
        uint32_t vertexCount;
        uint32_t firstIndex;  // into Indices(); the indices count from firstVertex
        uint32_t indexCount;
        uint64_t sequence;  // order of submission, for a stable sort
        // Every six indices are one quad's (0, 1, 2, 0, 2, 3 from its four vertices, in fours from
        // firstVertex), as AddQuad and AddJoinedQuad make them.
        bool quads = false;
    };

    // Subsequent coordinates map through `view` to pixels. Reset by Clear to the identity.
    void SetView(const Affine2& view) { view_ = view; }
    const Affine2& View() const { return view_; }
    void SetSortKey(SortKey key) { key_ = key; }
    SortKey CurrentSortKey() const { return key_; }

    // Clips what follows to the pixel bounding box of `rect` (in view units), intersected with any
    // enclosing clip, until the matching PopClip.
    void PushClip(const Rect& rect);
    void PopClip();

    // Four corners in order around the quad (top-left, top-right, bottom-right, bottom-left of the picture).
    void AddQuad(const TexturePtr& texture, const Vec2 (&corners)[4], Color tint, UvRect uv = {});
    // As AddQuad, but joined to the last command when nothing has been added since it and it shares the
    // texture, sort key and clip: one command for the many quads of one picture (a particle system's),
    // drawn in the order they were added.
    void AddJoinedQuad(const TexturePtr& texture, const Vec2 (&corners)[4], Color tint, UvRect uv = {});
    // As AddJoinedQuad `count` times with one texture and uv, the i-th quad's corners and tint given by
    // `quadAt(i, corners, tint)`; the room for all of them is made at once.
    template <class QuadAt>
    void AddJoinedQuads(const TexturePtr& texture, UvRect uv, size_t count, QuadAt&& quadAt) {
        AppendQuads(texture, count, true);
        WriteQuads(uv, count, quadAt);
    }
    // A picture of `size` centred on `center`, turned `rotationDegrees` counter-clockwise (y up views).
    void AddSprite(const TexturePtr& texture, Vec2 center, Vec2 size, float rotationDegrees, Color tint,
                   UvRect uv = {});
    // A triangle fan: vertices[0] is the hub, the rest run around it. Fewer than three draws nothing.
    void AddFan(const TexturePtr& texture, std::span<const DrawVertex> vertices);
    // An indexed triangle list (skeleton attachments, line strips, particles).
    void AddTriangles(const TexturePtr& texture, std::span<const DrawVertex> vertices,
                      std::span<const uint32_t> indices);

    // Orders the commands by key, keeping submission order among equal keys.
    void Sort();
    void Clear();

    const std::vector<Command>& Commands() const { return commands_; }
    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<Rect>& Clips() const { return clips_; }  // pixels

private:
    void Push(const TexturePtr& texture, uint32_t firstVertex, uint32_t firstIndex);
    // `count` quads of `texture` counted in a new command, or with `join` in the last one where
    // AddJoinedQuad would join them; their indices written and room made for their vertices, which
    // WriteQuads then appends without reallocating.
    void AppendQuads(const TexturePtr& texture, size_t count, bool join);
    template <class QuadAt>
    void WriteQuads(UvRect uv, size_t count, QuadAt& quadAt) {
        const Vec2 uvs[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
        const Affine2 view = view_;  // kept in registers rather than read again after every vertex
        for (size_t i = 0; i < count; ++i) {
            Vec2 corners[4];
            Color tint;
            quadAt(i, corners, tint);
            for (int k = 0; k < 4; ++k) vertices_.push_back({view.Apply(corners[k]), tint, uvs[k]});
        }
    }

    Affine2 view_;
    SortKey key_;
    std::vector<Command> commands_;
    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Rect> clips_;
    std::vector<int> clipStack_;
    uint64_t sequence_ = 0;
};

// Named sorting layers and their drawing order ("Default" is 0). Unknown names read as 0.
class SortingLayers {
public:
    static void Define(const std::string& name, int value);
    static int Value(const std::string& name);
    static void Reset();  // only "Default" remains
};

}  // namespace Engine
