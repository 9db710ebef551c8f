/*
 * Turns node rectangles into coloured or textured triangles in a draw list and decides which world
 * points hit them. The graphics share one path: take the rectangle from the Rect() cache, map its
 * local points to world through the node, and multiply the colour by the state tint and the
 * caller's alpha. Images crop their quad or build a fan for partial fills, and text parses its
 * markup into coloured runs whose textures are kept until an input changes. The spotlight overlay
 * surrounds its target with a ring of triangles, and its hit test leaves out the same hole.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// A point on the rectangle's edge in the direction `degrees` clockwise from straight up, as a fraction
// of the rectangle (0..1 on each axis): rays through a square, stretched to the rectangle.
Vec2 EdgePoint(float degrees) {
    // Dividing by the larger component pushes the direction out to the square's edge: 45 degrees
    // gives (1, 1), 90 gives (1, 0.5). One of sine and cosine is at least about 0.7 in size, so
    // the divisor is never zero.
    const float r = degrees * kDeg2Rad;
    const float dx = std::sin(r), dy = std::cos(r);
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

// The centre of the corner circle nearest `p` when `p` lies in a corner of `r` rounded by `radius`;
// `p` itself elsewhere.
Vec2 CornerCentre(const Rect& r, float radius, Vec2 p) {
    // Each axis is clamped on its own, so beside a straight edge one coordinate keeps its value;
    // callers read an unchanged coordinate as "not in a corner". In a 100 x 40 rectangle at the
    // origin with radius 10, (3, 38) gives (10, 30) and (50, 38) gives (50, 30). The radius must
    // come from FittedRadius: a larger one would cross the clamp's bounds, which std::clamp does
    // not allow.
    return {std::clamp(p.x, r.x + radius, r.XMax() - radius),
            std::clamp(p.y, r.y + radius, r.YMax() - radius)};
}

// The radius a rectangle's corners can take: no more than half its shorter side.
float FittedRadius(const Rect& r, float radius) {
    // A radius of 30 on a 100 x 40 rectangle becomes 20, and a negative one becomes 0.
    return std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
}

// Maps a fraction of the rectangle to world x and y: (0, 0) is the bottom-left corner, (1, 1) the
// top-right.
Vec2 At(const Node* n, const Rect& r, Vec2 f) {
    return n->TransformPoint({r.x + r.width * f.x, r.y + r.height * f.y, 0}).xy();
}

// The rectangle's corners in world units: top-left, top-right, bottom-right, bottom-left.
void Corners(const Node* n, const Rect& r, Vec2 (&out)[4]) {
    const Affine3& m = n->LocalToWorld();
    // The rectangle lies at z 0: each corner is its x and y along the node's axes, then the origin (the
    // sums in the order TransformPoint makes them, so both give the same floats).
    const Vec2 ax{m.m[0][0], m.m[1][0]}, ay{m.m[0][1], m.m[1][1]}, o{m.t.x, m.t.y};
    const Vec2 x0 = ax * r.x, x1 = ax * (r.x + r.width), y0 = ay * r.y, y1 = ay * (r.y + r.height);
    out[0] = x0 + y1 + o;
    out[1] = x1 + y1 + o;
    out[2] = x1 + y0 + o;
    out[3] = x0 + y0 + o;
}
}  // namespace

RectTransform* Graphic::Rect() const {
    const Node* n = GetNode();
    if (n == nullptr) return nullptr;
    // The cached pointer is used only while the world's structure version is the one it was found
    // under. A null result does not count as cached, so a node without a rectangle is looked up
    // again on each call.
    const uint64_t structure = n->GetWorld()->StructureVersion();
    if (rect_.rect != nullptr && rect_.structure == structure) return rect_.rect;
    rect_.rect = RectTransform::Of(n);
    rect_.structure = structure;
    return rect_.rect;
}

void Graphic::Awake() {
    RectTransform::Ensure(GetNode());
}

// The tint multiplies the colour without changing it, so setting it back to white restores the
// look: red 0.5 under a tint of 0.8 draws as 0.4.
Color Graphic::DrawColor(float alpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
            color.a * stateTint.a * alpha};
}

void Graphic::Draw(DrawList& list, float alpha) {
    const RectTransform* rt = Rect();
    if (rt == nullptr) return;
    // Inside the class the method Rect() hides the type of the same name, hence the qualified
    // name.
    const Engine::Rect r = rt->LocalRect();
    const Node* n = GetNode();
    Vec2 corners[4];
    Corners(n, r, corners);
    list.AddQuad(nullptr, corners, DrawColor(alpha));
}

bool Graphic::HitTest(Vec3 world) const {
    const RectTransform* rt = Rect();
    return rt != nullptr && rt->ContainsWorldPoint(world);
}

// ---- Image

void Image::SetNativeSize() {
    if (sprite && Rect()) Rect()->SetSize(sprite->PixelSize());
}

void Image::Draw(DrawList& list, float alpha) {
    const RectTransform* rt = Rect();
    if (rt == nullptr) return;
    Color c = DrawColor(alpha);
    if (material)
        c = {c.r * material->tint.r, c.g * material->tint.g, c.b * material->tint.b, c.a * material->tint.a};
    // A fully transparent image adds nothing to the list, yet HitTest does not look at the colour,
    // so it can still take hits.
    if (c.a <= 0) return;
    const Engine::Rect r = rt->LocalRect();
    const Node* n = GetNode();
    Vec2 whole[4];
    Corners(n, r, whole);
    const SpriteFrame frame = sprite ? sprite->At(list.View(), whole) : SpriteFrame{};
    const TexturePtr& tex = frame.texture;
    const UvRect uv = frame.uv;
    // The vertical lookup is swapped because fractions grow upwards: f.y = 1, the top edge, reads
    // v0 and f.y = 0 reads v1.
    auto uvAt = [&](Vec2 f) { return Vec2{Lerp(uv.u0, uv.u1, f.x), Lerp(uv.v1, uv.v0, f.y)}; };
    // The fill amount counts only for the Filled type; other types draw whole.
    const float fill = type == ImageType::Filled ? Clamp01(fillAmount) : 1;
    if (fill <= 0) return;
    // A partial radial fill is a fan around the rectangle's centre, starting straight up. A full
    // one goes on to the plain quad below.
    if (type == ImageType::Filled && fillMethod == FillMethod::Radial360 && fill < 1) {
        std::vector<DrawVertex> fan;
        fan.push_back({At(n, r, {0.5f, 0.5f}), c, uvAt({0.5f, 0.5f})});
        const float sweep = 360 * fill, dir = fillClockwise ? 1.0f : -1.0f;
        // Steps of at most 15 degrees, always through the corners (multiples of 45) so edges stay straight.
        std::vector<float> angles{0};
        // The strict comparison keeps a sweep that ends on a multiple of 45 from being listed
        // twice. A fill of 0.3 sweeps 108 degrees: stops at 0, 45, 90 and 108, cut into 3, 3 and 2
        // steps.
        for (float a = 45; a < sweep; a += 45) angles.push_back(a);
        angles.push_back(sweep);
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            const int steps = std::max(1, static_cast<int>(std::ceil((angles[i + 1] - angles[i]) / 15)));
            for (int s = 0; s < steps; ++s) {
                // Each span leaves out its end, which the next span starts with; the end of the
                // last span is therefore added after the loop.
                const Vec2 f = EdgePoint(dir * Lerp(angles[i], angles[i + 1], static_cast<float>(s) / steps));
                fan.push_back({At(n, r, f), c, uvAt(f)});
            }
        }
        const Vec2 f = EdgePoint(dir * sweep);
        fan.push_back({At(n, r, f), c, uvAt(f)});
        list.AddFan(tex, fan);
        return;
    }
    // Straight fills grow from the left or from the bottom. Corners and texture coordinates are
    // cut by the same fraction, so a fill of 0.25 shows a quarter of the picture instead of
    // squeezing it.
    Vec2 lo{0, 0}, hi{1, 1};
    if (type == ImageType::Filled && fillMethod == FillMethod::Horizontal) hi.x = fill;
    if (type == ImageType::Filled && fillMethod == FillMethod::Vertical) hi.y = fill;
    const Vec2 t0 = uvAt({lo.x, hi.y}), t1 = uvAt({hi.x, lo.y});
    if (lo == Vec2{0, 0} && hi == Vec2{1, 1}) {
        list.AddQuad(tex, whole, c, {t0.x, t0.y, t1.x, t1.y});  // the whole rectangle: corners known
        return;
    }
    const Vec2 corners[4] = {At(n, r, {lo.x, hi.y}), At(n, r, hi), At(n, r, {hi.x, lo.y}), At(n, r, lo)};
    list.AddQuad(tex, corners, c, {t0.x, t0.y, t1.x, t1.y});
}

bool Image::HitTest(Vec3 world) const {
    if (!Graphic::HitTest(world)) return false;
    // With no threshold or no texture to read, the whole rectangle takes the hit.
    if (alphaHitTestMinimumThreshold <= 0 || !sprite || !sprite->texture) return true;
    const Engine::Rect r = Rect()->LocalRect();
    const Vec2 p = Rect()->WorldToLocal(world);
    const float fx = r.width != 0 ? (p.x - r.x) / r.width : 0,
                fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
    const UvRect uv = sprite->Uv();
    const float u = Lerp(uv.u0, uv.u1, Clamp01(fx)), v = Lerp(uv.v1, uv.v0, Clamp01(fy));
    // Coordinates are held just below 1, because 1 times the texture's size is already one texel
    // past the last.
    return sprite->texture->AlphaAt(std::min(u, 0.9999f), std::min(v, 0.9999f)) >=
           alphaHitTestMinimumThreshold;
}

// ---- Text

namespace {
// Accepts the listed names in lower case, or "#" with six or eight hex digits; on failure `out` is
// left as it was.
bool NamedColor(const std::string& name, Color& out) {
    static const std::pair<const char*, uint32_t> kNames[] = {
        {"red", 0xFF0000},   {"green", 0x008000},  {"blue", 0x0000FF},  {"white", 0xFFFFFF},
        {"black", 0x000000}, {"yellow", 0xFFFF00}, {"orange", 0xFFA500}};
    for (const auto& [n, rgb] : kNames) {
        if (name == n) {
            out = Color::Hex(rgb);
            return true;
        }
    }
    // The length test comes first, so an empty name is turned away before its first character is
    // read.
    if (name.size() != 7 && name.size() != 9) return false;
    if (name[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(name.c_str() + 1, &end, 16);
    // Parsing stops at the first character that is not a hex digit, so "#12345G" ends early and is
    // refused.
    if (end != name.c_str() + name.size()) return false;
    // In the eight-digit form the last two digits are the opacity: "#FF000080" gives colour
    // 0xFF0000 and alpha 128/255, about 0.5.
    out = name.size() == 7 ? Color::Hex(static_cast<uint32_t>(v))
                           : Color::Hex(static_cast<uint32_t>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
    return true;
}
}  // namespace

// Splits text into lines of runs, one colour per run: "a<color=red>b</color>" gives "a" in the
// base colour and "b" in red. The result has at least one line, and an empty line has no runs. A
// tag that is not understood stays in the text as letters.
std::vector<std::vector<Text::Run>> Text::Parse(const std::string& text, bool rich, Color base) {
    std::vector<std::vector<Run>> lines(1);
    std::vector<Color> stack{base};
    std::string current;
    // Closes the current run in the colour on top of the stack, so it has to run before each push
    // or pop.
    auto flush = [&] {
        if (!current.empty()) lines.back().push_back({current, stack.back()});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        // The stack is left alone here, so an open colour carries on into the next line.
        if (text[i] == '\n') {
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (rich && text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.rfind("color=", 0) == 0 && NamedColor(tag.substr(6), c)) {
                    flush();
                    // The tag's opacity is scaled by the text's own, so fading the text fades its
                    // tagged parts as well.
                    stack.push_back({c.r, c.g, c.b, c.a * base.a});
                    i = close + 1;
                    continue;
                }
                // The base colour is never popped; a closing tag with nothing open is kept as
                // text.
                if (tag == "/color" && stack.size() > 1) {
                    flush();
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        current += text[i++];
    }
    flush();
    return lines;
}

void Text::Draw(DrawList& list, float alpha) {
    const RectTransform* rt = Rect();
    if (rt == nullptr || text.empty()) return;
    const Node* n = GetNode();
    // Pixels per local unit along x, so the glyphs are rendered at the size they appear.
    const Vec2 unit = list.View().ApplyVector(n->TransformVector({1, 0, 0}).xy());
    // The floor keeps the divisions below finite when the node is scaled to zero.
    const float pxPerUnit = std::max(unit.Length(), 1e-4f);
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pxPerUnit)));
    // Textures are rebuilt only when something that shapes them changes; a size of 24 at 1.5
    // pixels per unit asks for 36 pixels. State tint and alpha are left out of the test because
    // they are applied at draw time, so a press or a fade reuses the textures. An empty cache is
    // tried again on each draw.
    if (text != cachedText_ || pixels != cachedPixels_ || !(color == cachedBase_) ||
        alignment != cachedAlignment_ || richText != cachedRich_ || cache_.empty()) {
        cache_.clear();
        const auto lines = Parse(text, richText, color);
        const float lineHeight = static_cast<float>(Font::LineHeight(pixels));
        std::vector<float> widths;
        float blockW = 0;
        for (const auto& line : lines) {
            float w = 0;
            for (const Run& run : line) w += Font::Measure(run.text, pixels).x;
            widths.push_back(w);
            blockW = std::max(blockW, w);
        }
        const int h = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
        for (size_t li = 0; li < lines.size(); ++li) {
            // Shifts a line within the block by none, half or all of its spare width: a line of 60
            // in a block of 100 starts at 0, 20 or 40.
            float x = (blockW - widths[li]) * 0.5f * static_cast<float>(h);
            for (const Run& run : lines[li]) {
                TexturePtr t = Font::Render(run.text, pixels);
                if (!t) continue;
                const Vec2 size{static_cast<float>(t->Width()), static_cast<float>(t->Height())};
                cache_.push_back({t, run.color, {x, lineHeight * static_cast<float>(li)}, size});
                x += size.x;
            }
        }
        blockSize_ = {blockW, lineHeight * static_cast<float>(lines.size())};
        cachedText_ = text;
        cachedPixels_ = pixels;
        cachedBase_ = color;
        cachedAlignment_ = alignment;
        cachedRich_ = richText;
    }
    const Engine::Rect r = rt->LocalRect();
    // Cached sizes are in pixels. Dividing by the exact scale, not the rounded font size, keeps
    // one texture pixel to one screen pixel along x.
    const Vec2 block = blockSize_ / pxPerUnit;
    // The alignment value packs both axes, row times three plus column: 5 gives h = 2 and v = 1,
    // right and middle.
    const int h = static_cast<int>(alignment) % 3, v = static_cast<int>(alignment) / 3;  // v: 0 top
    const float left = r.x + (r.width - block.x) * 0.5f * static_cast<float>(h);
    const float top = r.YMax() - (r.height - block.y) * 0.5f * static_cast<float>(v);
    // Runs carry their own colour (the text's, or a tag's); the state tint and alpha still apply.
    const Color base{stateTint.r, stateTint.g, stateTint.b, stateTint.a * alpha};
    for (const Cached& c : cache_) {
        const float x0 = left + c.offset.x / pxPerUnit, x1 = x0 + c.size.x / pxPerUnit;
        // Cached offsets run down from the block's top while local y runs up, hence the
        // subtraction.
        const float y0 = top - c.offset.y / pxPerUnit, y1 = y0 - c.size.y / pxPerUnit;
        const Vec2 corners[4] = {n->TransformPoint({x0, y0, 0}).xy(), n->TransformPoint({x1, y0, 0}).xy(),
                                 n->TransformPoint({x1, y1, 0}).xy(), n->TransformPoint({x0, y1, 0}).xy()};
        list.AddQuad(c.texture, corners,
                     {base.r * c.color.r, base.g * c.color.g, base.b * c.color.b, base.a * c.color.a});
    }
}

// ---- SpotlightMask

bool SpotlightMask::InHole(Vec3 world) const {
    const RectTransform* hole = RectTransform::Of(target.Get());
    // Without an active target there is no hole, and the whole overlay takes hits; Draw makes the
    // same choice.
    if (hole == nullptr || !target->ActiveInHierarchy()) return false;
    const Engine::Rect r = hole->LocalRect();
    const Vec2 p = hole->WorldToLocal(world);
    if (!elliptical) {
        if (!r.Contains(p)) return false;
        const float radius = FittedRadius(r, cornerRadius);
        const Vec2 k = CornerCentre(r, radius, p);
        // An unchanged coordinate means the point is beside a straight edge, so it is inside. In a
        // 100 x 40 hole at the origin with radius 10, (3, 38) is 10.6 from the centre (10, 30) and
        // falls outside; (5, 35) is 7.1 away and inside.
        return (p - k).Length() <= radius || (k.x == p.x || k.y == p.y);
    }
    if (r.width <= 0 || r.height <= 0) return false;
    // Dividing by the half sizes turns the ellipse into a unit circle; empty rectangles have
    // already been turned away.
    const float dx = (p.x - r.Center().x) / (r.width * 0.5f), dy = (p.y - r.Center().y) / (r.height * 0.5f);
    return dx * dx + dy * dy <= 1;
}

bool SpotlightMask::HitTest(Vec3 world) const {
    return Graphic::HitTest(world) && !InHole(world);
}

void SpotlightMask::Draw(DrawList& list, float alpha) {
    const RectTransform* rt = Rect();
    if (rt == nullptr) return;
    const Color c = DrawColor(alpha);
    const Node* n = GetNode();
    const Engine::Rect outer = rt->LocalRect();
    const RectTransform* hole = RectTransform::Of(target.Get());
    if (hole == nullptr || !target->ActiveInHierarchy()) {
        Graphic::Draw(list, alpha);
        return;
    }
    const Engine::Rect hr = hole->LocalRect();
    const Node* hn = hole->GetNode();
    // A ring of quads between the hole's edge (an ellipse or the rectangle) and the overlay's edge, along
    // rays from the hole's centre.
    const int kSteps = cornerRadius > 0 && !elliptical ? 144 : 48;  // rounded corners want more rays
    const float radius = FittedRadius(hr, cornerRadius);
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    // World space is the meeting point, since the hole and the overlay belong to different nodes
    // with their own transforms.
    const Vec2 center = hn->TransformPoint({hr.Center().x, hr.Center().y, 0}).xy();
    for (int i = 0; i <= kSteps; ++i) {
        // Rays are 7.5 degrees apart, or 2.5 with 144 steps. Both divide 45, so a square-cornered
        // hole gets a vertex at each corner. The last ray repeats the first to close the ring.
        const float deg = 360.0f * static_cast<float>(i) / kSteps;
        Vec2 inner;
        if (elliptical) {
            inner = {hr.Center().x + 0.5f * hr.width * std::sin(deg * kDeg2Rad),
                     hr.Center().y + 0.5f * hr.height * std::cos(deg * kDeg2Rad)};
        } else {
            const Vec2 f = EdgePoint(deg);
            inner = {hr.x + hr.width * f.x, hr.y + hr.height * f.y};
            const Vec2 k = CornerCentre(hr, radius, inner);
            if (radius > 0 && k.x != inner.x && k.y != inner.y) {
                // In a rounded corner: where the ray from the hole's centre leaves the corner's circle.
                const Vec2 c = hr.Center(), u = (inner - c) * (1.0f / std::max((inner - c).Length(), 1e-6f));
                const Vec2 ck = c - k;
                const float b = u.x * ck.x + u.y * ck.y;
                // The larger root of the ray and circle equation is the far crossing, on the
                // hole's outline. For a 100 x 100 hole with radius 10, the 45 degree ray gives b =
                // -56.6 and t = 66.6, which is (97.1, 97.1). The inner maximum keeps rounding from
                // handing a negative number to the square root.
                const float t =
                    -b + std::sqrt(std::max(0.0f, b * b - (ck.x * ck.x + ck.y * ck.y - radius * radius)));
                inner = c + u * t;
            }
        }
        const Vec2 innerWorld = hn->TransformPoint(Vec3(inner)).xy();
        // The outer point: the ray from the centre through the inner point, to the overlay's edge.
        const Vec2 localCenter = n->InverseTransformPoint(Vec3(center)).xy();
        const Vec2 localInner = n->InverseTransformPoint(Vec3(innerWorld)).xy();
        Vec2 d = localInner - localCenter;
        // Finds how many times d fits before the first overlay edge: from x = 50 towards an edge
        // at 200 with d.x = 30, that is 5. A zero component is skipped to avoid dividing by it,
        // and a zero d falls back to 1.
        float t = 1e9f;
        if (d.x > 0) t = std::min(t, (outer.XMax() - localCenter.x) / d.x);
        if (d.x < 0) t = std::min(t, (outer.x - localCenter.x) / d.x);
        if (d.y > 0) t = std::min(t, (outer.YMax() - localCenter.y) / d.y);
        if (d.y < 0) t = std::min(t, (outer.y - localCenter.y) / d.y);
        if (t > 1e8f) t = 1;
        // Keeps the outer point from falling inside the inner one when the hole reaches past the
        // overlay's edge.
        t = std::max(t, 1.0f);
        // Far enough along the ray to cover the overlay's corners too.
        const Vec2 localOuter = localCenter + d * (t * 1.0f) +
                                d * (outer.width + outer.height) * (1.0f / std::max(d.Length(), 1e-4f));
        vertices.push_back({innerWorld, c, {}});
        vertices.push_back({n->TransformPoint(Vec3(localOuter)).xy(), c, {}});
        if (i > 0) {
            // Each ray adds an inner and an outer vertex, so b and b + 1 belong to the previous
            // ray, b + 2 and b + 3 to this one. The two triangles fill the strip between them.
            const auto b = static_cast<uint32_t>(vertices.size() - 4);
            for (uint32_t k : {b, b + 1, b + 3, b, b + 3, b + 2}) indices.push_back(k);
        }
    }
    // The outer points overshoot the overlay by its width plus height, so the clip is what trims
    // the ring to the overlay. It has to be popped again, or it would stay on the list for later
    // draws.
    list.PushClip(rt->WorldRect());
    list.AddTriangles(nullptr, vertices, indices);
    list.PopClip();
}

}  // namespace Engine
