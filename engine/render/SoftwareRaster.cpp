#include "engine/render/SoftwareRaster.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/platform/Host.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

struct Sampler {
    const uint32_t* pixels = nullptr;      // RGBA32 in memory order R, G, B, A
    int width = 0, height = 0, pitch = 0;  // pitch in pixels
};

struct ClipBox {
    int x0, y0, x1, y1;  // pixels, half-open
};

inline uint32_t Blend(uint32_t dst, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t a) {
    // a in 0..256; channels 0..255; dst is ARGB8888.
    const uint32_t ia = 256 - a;
    const uint32_t drb = dst & 0x00FF00FF, dg = dst & 0x0000FF00;
    const uint32_t srb = (sr << 16) | sb, sg8 = sg << 8;
    const uint32_t rb = ((srb * a + drb * ia) >> 8) & 0x00FF00FF;
    const uint32_t g = ((sg8 * a + dg * ia) >> 8) & 0x0000FF00;
    return 0xFF000000u | rb | g;
}

// A whole pixel coordinate as an int, held just outside the clip so that far-off geometry converts safely.
int RowOf(float y, const ClipBox& clip) {
    return static_cast<int>(std::clamp(y, static_cast<float>(clip.y0 - 1), static_cast<float>(clip.y1 + 1)));
}
int ColumnOf(float x, const ClipBox& clip) {
    return static_cast<int>(std::clamp(x, static_cast<float>(clip.x0 - 1), static_cast<float>(clip.x1 + 1)));
}

// Texel coordinates in 16.16 fixed point. Wild values (a broken mesh) are held where stepping along a
// row cannot overflow; the texture lookup clamps them to its edge anyway.
int64_t ToFixed(float texels) {
    if (!(texels == texels)) return 0;  // NaN
    return static_cast<int64_t>(std::clamp(texels, -1e9f, 1e9f) * 65536.0f);
}

// The texel a coordinate falls in, clamped to the texture (NaN reads the first).
int TexelIndex(float texels, int size) {
    if (!(texels >= 0)) return 0;
    return static_cast<int>(std::min(texels, static_cast<float>(size - 1)));
}

// Plane equation of one attribute over the polygon: f(x, y) = base + dx * x + dy * y.
struct Plane {
    float dx, dy, base;
    float At(float x, float y) const { return base + dx * x + dy * y; }
};

Plane MakePlane(Vec2 p0, Vec2 p1, Vec2 p2, float f0, float f1, float f2, float invArea) {
    const float dx = ((f1 - f0) * (p2.y - p0.y) - (f2 - f0) * (p1.y - p0.y)) * invArea;
    const float dy = ((f2 - f0) * (p1.x - p0.x) - (f1 - f0) * (p2.x - p0.x)) * invArea;
    return {dx, dy, f0 - dx * p0.x - dy * p0.y};
}

// A texture tint, channels 0..256.
struct Tint {
    int r, g, b, a;
};

// One row of a textured polygon with one tint: sample, tint, blend. Four pixels at a time with SSE2 where
// the compiler targets it, the last group masked (its lanes past the span read as transparent, which
// leaves the target as it was); the blend divides by 255 exactly, so opaque texels replace and
// transparent ones change nothing. `rowEnd` is the row's width: groups never reach past it.
void TexturedSpan(uint32_t* row, int xs, int xe, int rowEnd, int64_t fu, int64_t fv, int64_t du, int64_t dv,
                  const Sampler& tex, Tint tint) {
    const int64_t maxU = tex.width - 1, maxV = tex.height - 1;
    auto texel = [&](int64_t u, int64_t v) {
        return tex.pixels[std::clamp(v >> 16, int64_t{0}, maxV) * tex.pitch +
                          std::clamp(u >> 16, int64_t{0}, maxU)];
    };
    int x = xs;
#if defined(__SSE2__)
    // Coordinates change linearly along the row, so when both ends of the span are inside the texture
    // every step is; then the texels are read without clamping.
    const int64_t lastU = fu + du * (xe - xs - 1);
    const int64_t lastV = fv + dv * (xe - xs - 1);
    const int64_t limU = (maxU + 1) << 16, limV = (maxV + 1) << 16;
    const bool inside = fu >= 0 && fv >= 0 && lastU >= 0 && lastV >= 0 && fu < limU && fv < limV &&
                        lastU < limU && lastV < limV;
    const __m128i tints = _mm_setr_epi16(static_cast<int16_t>(tint.r), static_cast<int16_t>(tint.g),
                                         static_cast<int16_t>(tint.b), static_cast<int16_t>(tint.a),
                                         static_cast<int16_t>(tint.r), static_cast<int16_t>(tint.g),
                                         static_cast<int16_t>(tint.b), static_cast<int16_t>(tint.a));
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto blendHalf = [&](__m128i src, __m128i dst) {
        src = _mm_srli_epi16(_mm_mullo_epi16(src, tints), 8);
        // Texels are R, G, B, A in memory; the target is B, G, R, A.
        src = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, _mm_sub_epi16(c255, a)));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, one), _mm_srli_epi16(sum, 8)), 8);
    };
    const uint32_t* px = tex.pixels;
    const int pitch = tex.pitch;
    auto blendGroup = [&](int at, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3) {
        if (((t0 | t1 | t2 | t3) & 0xFF000000u) == 0) return;
        const __m128i t = _mm_setr_epi32(static_cast<int>(t0), static_cast<int>(t1), static_cast<int>(t2),
                                         static_cast<int>(t3));
        auto* p = reinterpret_cast<__m128i*>(row + at);
        const __m128i d = _mm_loadu_si128(p);
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(p, _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    };
    for (; x + 4 <= xe; x += 4) {
        if (inside) {
            blendGroup(x, px[(fv >> 16) * pitch + (fu >> 16)],
                       px[((fv + dv) >> 16) * pitch + ((fu + du) >> 16)],
                       px[((fv + 2 * dv) >> 16) * pitch + ((fu + 2 * du) >> 16)],
                       px[((fv + 3 * dv) >> 16) * pitch + ((fu + 3 * du) >> 16)]);
        } else {
            blendGroup(x, texel(fu, fv), texel(fu + du, fv + dv), texel(fu + 2 * du, fv + 2 * dv),
                       texel(fu + 3 * du, fv + 3 * dv));
        }
        fu += 4 * du;
        fv += 4 * dv;
    }
    if (x < xe && x + 4 <= rowEnd) {
        // The last one to three pixels as one group; the lanes past the span are transparent.
        const int lanes = xe - x;
        const uint32_t t1 = lanes > 1 ? texel(fu + du, fv + dv) : 0;
        const uint32_t t2 = lanes > 2 ? texel(fu + 2 * du, fv + 2 * dv) : 0;
        blendGroup(x, texel(fu, fv), t1, t2, 0);
        return;
    }
#else
    (void)rowEnd;
#endif
    for (; x < xe; ++x, fu += du, fv += dv) {
        const uint32_t t = texel(fu, fv);
        const uint32_t a = (((t >> 24) & 0xFF) * static_cast<uint32_t>(tint.a)) >> 8;
        if (a == 0) continue;
        const uint32_t r = ((t & 0xFF) * static_cast<uint32_t>(tint.r)) >> 8;
        const uint32_t g = (((t >> 8) & 0xFF) * static_cast<uint32_t>(tint.g)) >> 8;
        const uint32_t b = (((t >> 16) & 0xFF) * static_cast<uint32_t>(tint.b)) >> 8;
        row[x] = a >= 255 ? (0xFF000000u | (r << 16) | (g << 8) | b) : Blend(row[x], r, g, b, a + (a >> 7));
    }
}

// One row of a textured polygon drawn turned or resized: each pixel blends the four texels around its
// sample point (bilinear), weighted by their opacity, so a turned edge is smooth and a transparent
// neighbour never darkens or tints it. Texels past the edge repeat the edge. Coordinates as for
// TexturedSpan.
void SmoothSpan(uint32_t* row, int xs, int xe, int64_t fu, int64_t fv, int64_t du, int64_t dv,
                const Sampler& tex, Tint tint) {
    const int64_t maxU = tex.width - 1, maxV = tex.height - 1;
    // Sample points sit on texel centres: shift by half a texel, then the whole part names the top left
    // texel of the four and the next eight bits its weight.
    fu -= 0x8000;
    fv -= 0x8000;
    const int64_t lastU = fu + du * (xe - xs - 1), lastV = fv + dv * (xe - xs - 1);
    const bool inside = std::min(fu, lastU) >= 0 && std::min(fv, lastV) >= 0 &&
                        (std::max(fu, lastU) >> 16) < maxU && (std::max(fv, lastV) >> 16) < maxV;
    const uint32_t* px = tex.pixels;
    const int64_t pitch = tex.pitch;
    // The premultiplied tint: colour channels scaled by the tint's opacity too.
    const int tr = tint.r * tint.a >> 8, tg = tint.g * tint.a >> 8, tb = tint.b * tint.a >> 8;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i tints = _mm_setr_epi16(static_cast<int16_t>(tr), static_cast<int16_t>(tg),
                                         static_cast<int16_t>(tb), static_cast<int16_t>(tint.a), 0, 0, 0, 0);
    auto div255 = [&](__m128i m) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8);
    };
    auto premultiply = [&](__m128i c) {
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        return div255(_mm_mullo_epi16(c, _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLanes)));
    };
#endif
    for (int x = xs; x < xe; ++x, fu += du, fv += dv) {
        const int64_t u0 = fu >> 16, v0 = fv >> 16;
        uint64_t top, bottom;  // the texel pairs (left, right) of the upper and the lower row
        if (inside) {
            std::memcpy(&top, px + v0 * pitch + u0, 8);
            std::memcpy(&bottom, px + (v0 + 1) * pitch + u0, 8);
        } else {
            const int64_t ua = std::clamp(u0, int64_t{0}, maxU), ub = std::clamp(u0 + 1, int64_t{0}, maxU);
            const int64_t va = std::clamp(v0, int64_t{0}, maxV) * pitch,
                          vb = std::clamp(v0 + 1, int64_t{0}, maxV) * pitch;
            top = px[va + ua] | static_cast<uint64_t>(px[va + ub]) << 32;
            bottom = px[vb + ua] | static_cast<uint64_t>(px[vb + ub]) << 32;
        }
        constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
        if (((top | bottom) & kAlphas) == 0) continue;
        const bool opaque = (top & bottom & kAlphas) == kAlphas;
        const int wu = static_cast<int>((fu >> 8) & 0xFF), wv = static_cast<int>((fv >> 8) & 0xFF);
#if defined(__SSE2__)
        __m128i src;
        if (top == bottom && static_cast<uint32_t>(top) == static_cast<uint32_t>(top >> 32)) {
            // Inside a flat area the four are one texel: nothing to interpolate.
            src = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(top)), zero);
            if (!opaque) src = premultiply(src);
        } else {
            const __m128i q = _mm_set_epi64x(static_cast<int64_t>(bottom), static_cast<int64_t>(top));
            __m128i upper = _mm_unpacklo_epi8(q, zero), lower = _mm_unpackhi_epi8(q, zero);
            if (!opaque) upper = premultiply(upper), lower = premultiply(lower);
            // Across: the left texels of both rows against the right ones, then down: the upper row
            // against the lower. Weights are 0..256, so every product fits sixteen bits.
            const __m128i left = _mm_unpacklo_epi64(upper, lower), right = _mm_unpackhi_epi64(upper, lower);
            const __m128i across = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<int16_t>(256 - wu))),
                              _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<int16_t>(wu)))),
                8);
            const auto up = static_cast<int16_t>(256 - wv), down = static_cast<int16_t>(wv);
            const __m128i rows =
                _mm_mullo_epi16(across, _mm_setr_epi16(up, up, up, up, down, down, down, down));
            src = _mm_srli_epi16(_mm_add_epi16(rows, _mm_srli_si128(rows, 8)), 8);
        }
        src = _mm_srli_epi16(_mm_mullo_epi16(src, tints), 8);
        // Texels are R, G, B, A in memory; the target is B, G, R, A.
        src = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 0, 1, 2));
        const __m128i a = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
        const __m128i out = _mm_add_epi16(src, div255(_mm_mullo_epi16(dst, _mm_sub_epi16(c255, a))));
        row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero))) | 0xFF000000u;
#else
        const uint32_t t[4] = {static_cast<uint32_t>(top), static_cast<uint32_t>(top >> 32),
                               static_cast<uint32_t>(bottom), static_cast<uint32_t>(bottom >> 32)};
        const int w[4] = {(256 - wu) * (256 - wv), wu * (256 - wv), (256 - wu) * wv, wu * wv};
        int sum[4] = {0, 0, 0, 0};  // R, G, B, A premultiplied, scaled by 65536
        for (int k = 0; k < 4; ++k) {
            const int ta = static_cast<int>(t[k] >> 24);
            const int scale = opaque ? 255 : ta;
            for (int c = 0; c < 3; ++c)
                sum[c] += w[k] * (static_cast<int>((t[k] >> (8 * c)) & 0xFF) * scale / 255);
            sum[3] += w[k] * ta;
        }
        const int r = (sum[0] >> 16) * tr >> 8, g = (sum[1] >> 16) * tg >> 8, b = (sum[2] >> 16) * tb >> 8;
        const int a = (sum[3] >> 16) * tint.a >> 8;
        const uint32_t d = row[x];
        auto mix = [&](int s, int shift) {
            return static_cast<uint32_t>(
                       std::min(255, s + static_cast<int>((d >> shift) & 0xFF) * (255 - a) / 255))
                   << shift;
        };
        row[x] = 0xFF000000u | mix(r, 16) | mix(g, 8) | mix(b, 0);
#endif
    }
}

// Fills the convex polygon `p[0..n)` (a triangle, or a quad whose colour is one and whose texture
// coordinates one affine map gives) clipped to `clip`: the pixels whose centres are inside, with a fill
// rule that gives a pixel on an edge shared by two polygons to exactly one of them.
void DrawPolygon(SDL_Surface* target, const ClipBox& clip, const Sampler* tex, const DrawVertex* const* p,
                 int n) {
    float minX = p[0]->position.x, maxX = minX, minY = p[0]->position.y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, p[i]->position.x), maxX = std::max(maxX, p[i]->position.x);
        minY = std::min(minY, p[i]->position.y), maxY = std::max(maxY, p[i]->position.y);
    }
    if (!std::isfinite(minX + maxX + minY + maxY)) return;
    const int y0 = std::max(clip.y0, RowOf(std::floor(minY), clip));
    const int y1 = std::min(clip.y1, RowOf(std::ceil(maxY) + 1, clip));
    const int xClip0 = std::max(clip.x0, ColumnOf(std::floor(minX), clip));
    const int xClip1 = std::min(clip.x1, ColumnOf(std::ceil(maxX) + 1, clip));
    if (y0 >= y1 || xClip0 >= xClip1) return;
    const DrawVertex* P[4] = {p[0], p[1], p[2], n > 3 ? p[3] : nullptr};
    const Vec2 a0 = P[0]->position, a1 = P[1]->position, a2 = P[2]->position;
    float area = (a1.x - a0.x) * (a2.y - a0.y) - (a2.x - a0.x) * (a1.y - a0.y);
    if (!(area != 0) || !std::isfinite(area)) return;
    if (area < 0) {
        // Walk the other way round: (a, b, c) becomes (a, c, b), and (a, b, c, d) becomes (a, d, c, b).
        std::swap(P[1], P[n - 1]);
        area = -area;
    }
    const float invArea = 1.0f / area;
    // Edge i runs from P[i] to P[i+1]; A*x + B*y + C is the cross product (edge, point - start), which
    // is positive inside now that the area is positive. An edge with A > 0 bounds each row's span on the
    // left (centre x >= its bound), one with A < 0 on the right (centre x < its bound), where the bound is
    // slope * y + offset. The two polygons on either side of an edge see A, B and C exactly negated, so
    // they compute the very same bound and a pixel on it goes to exactly one of them.
    struct Bound {
        float slope, offset;
        float At(float y) const { return slope * y + offset; }
    };
    Bound left[4], right[4];
    float flatB[4], flatC[4];  // horizontal edges: the row is inside where B*y + C > 0
    int lefts = 0, rights = 0, flats = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 s = P[i]->position;
        const Vec2 e = P[(i + 1) % n]->position;
        const float A = s.y - e.y, B = e.x - s.x, C = s.x * e.y - e.x * s.y;
        if (A == 0) {
            flatB[flats] = B;
            flatC[flats++] = C;
            continue;
        }
        const float invA = 1.0f / A;
        (A > 0 ? left[lefts++] : right[rights++]) = {-(B * invA), -(C * invA)};
    }

    const Color c0 = P[0]->color;
    bool flat = true;
    for (int i = 1; i < n; ++i) flat = flat && P[i]->color == c0;
    const Vec2 q0 = P[0]->position, q1 = P[1]->position, q2 = P[2]->position;
    const Plane pu = MakePlane(q0, q1, q2, P[0]->uv.x, P[1]->uv.x, P[2]->uv.x, invArea);
    const Plane pv = MakePlane(q0, q1, q2, P[0]->uv.y, P[1]->uv.y, P[2]->uv.y, invArea);
    Plane pr{}, pg{}, pb{}, pa{};
    if (!flat) {
        pr = MakePlane(q0, q1, q2, P[0]->color.r, P[1]->color.r, P[2]->color.r, invArea);
        pg = MakePlane(q0, q1, q2, P[0]->color.g, P[1]->color.g, P[2]->color.g, invArea);
        pb = MakePlane(q0, q1, q2, P[0]->color.b, P[1]->color.b, P[2]->color.b, invArea);
        pa = MakePlane(q0, q1, q2, P[0]->color.a, P[1]->color.a, P[2]->color.a, invArea);
    }
    const Tint tint{static_cast<int>(Clamp01(c0.r) * 256), static_cast<int>(Clamp01(c0.g) * 256),
                    static_cast<int>(Clamp01(c0.b) * 256), static_cast<int>(Clamp01(c0.a) * 256)};
    if (flat && tint.a == 0) return;
    const float texW = tex ? static_cast<float>(tex->width) : 0,
                texH = tex ? static_cast<float>(tex->height) : 0;
    const int64_t du = ToFixed(pu.dx * texW), dv = ToFixed(pv.dx * texH);
    auto* dstBase = static_cast<uint8_t*>(target->pixels);
    // A picture drawn upright at its own size (within a pixel in 64) copies its texels; turned or resized,
    // it is sampled smoothly.
    const bool oneToOne = std::fabs(pu.dx * texW - 1) < 1.0f / 64 &&
                          std::fabs(pv.dy * texH - 1) < 1.0f / 64 && std::fabs(pu.dy * texW) < 1.0f / 1024 &&
                          std::fabs(pv.dx * texH) < 1.0f / 1024;

    // The spans' bounds are never below 0.5 here, so truncation gives their ceilings.
    auto ceilPositive = [](float v) {
        const int t = static_cast<int>(v);
        return t + (static_cast<float>(t) < v ? 1 : 0);
    };
    const float loStart = static_cast<float>(xClip0) + 0.5f, hiStart = static_cast<float>(xClip1) + 0.5f;
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        bool outside = false;
        for (int i = 0; i < flats; ++i) {
            const float rest = flatB[i] * cy + flatC[i];
            outside = outside || rest < 0 || (rest == 0 && flatB[i] < 0);  // ties go to one side only
        }
        if (outside) continue;
        float lo = loStart, hi = hiStart;
        for (int i = 0; i < lefts; ++i) lo = std::max(lo, left[i].At(cy));
        for (int i = 0; i < rights; ++i) hi = std::min(hi, right[i].At(cy));
        if (!(lo < hi)) continue;
        const int xs = std::max(ceilPositive(lo - 0.5f), xClip0);
        const int xe = std::min(ceilPositive(hi - 0.5f), xClip1);  // exclusive
        if (xs >= xe) continue;
        auto* row = reinterpret_cast<uint32_t*>(dstBase + y * target->pitch);
        const float cx = static_cast<float>(xs) + 0.5f;
        if (tex != nullptr && flat) {
            // Texel coordinates in 16.16 fixed point, stepped along the row.
            const float u = pu.At(cx, cy) * texW, v = pv.At(cx, cy) * texH;
            if (oneToOne)
                TexturedSpan(row, xs, xe, target->w, ToFixed(u), ToFixed(v), du, dv, *tex, tint);
            else
                SmoothSpan(row, xs, xe, ToFixed(u), ToFixed(v), du, dv, *tex, tint);
        } else if (tex == nullptr && flat) {
            const auto r = static_cast<uint32_t>(std::min(tint.r, 255)),
                       g = static_cast<uint32_t>(std::min(tint.g, 255)),
                       b = static_cast<uint32_t>(std::min(tint.b, 255));
            const auto a = static_cast<uint32_t>(tint.a);
            for (int x = xs; x < xe; ++x)
                row[x] = a >= 256 ? (0xFF000000u | (r << 16) | (g << 8) | b) : Blend(row[x], r, g, b, a);
        } else {
            for (int x = xs; x < xe; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                float r = Clamp01(pr.At(px, cy)), g = Clamp01(pg.At(px, cy)), b = Clamp01(pb.At(px, cy)),
                      a = Clamp01(pa.At(px, cy));
                if (tex != nullptr) {
                    const int tu = TexelIndex(pu.At(px, cy) * texW, tex->width);
                    const int tv = TexelIndex(pv.At(px, cy) * texH, tex->height);
                    const uint32_t t = tex->pixels[tv * tex->pitch + tu];
                    r *= static_cast<float>(t & 0xFF) / 255.0f;
                    g *= static_cast<float>((t >> 8) & 0xFF) / 255.0f;
                    b *= static_cast<float>((t >> 16) & 0xFF) / 255.0f;
                    a *= static_cast<float>((t >> 24) & 0xFF) / 255.0f;
                }
                const auto ia = static_cast<uint32_t>(a * 256.0f);
                if (ia == 0) continue;
                row[x] = Blend(row[x], static_cast<uint32_t>(r * 255.0f), static_cast<uint32_t>(g * 255.0f),
                               static_cast<uint32_t>(b * 255.0f), ia);
            }
        }
    }
}

// The processors this process may run on: fewer than the machine has when it is confined to some of
// them (a container, taskset), where more threads than that would only take turns.
int UsableCpus() {
    if constexpr (!Host::kThreads) return 1;
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Runs `job(band)` for bands 0..count-1 on the caller and up to `helpers` worker threads of a small pool,
// and returns when all are done. Only the rasteriser uses it; no game code runs off the main thread.
// Bands are handed out through one atomic word holding the job's generation and the next band, so a
// worker still finishing an earlier job can never take a band of a newer one; only waking the workers
// and the last band's completion take the lock. Only as many workers as asked for are woken.
class BandPool {
public:
    static BandPool& Get() {
        static BandPool pool;
        return pool;
    }

    int Workers() const { return static_cast<int>(threads_.size()); }

    void Run(int count, const std::function<void(int)>& job, int helpers) {
        helpers = std::clamp(helpers, 0, Workers());
        uint32_t generation;
        {
            std::lock_guard lock(mutex_);
            generation = ++generation_;
            job_ = &job;
            count_ = count;
            tickets_ = helpers;
            pending_.store(count);
            next_.store(static_cast<uint64_t>(generation) << 32);
        }
        for (int i = 0; i < helpers; ++i) wake_.notify_one();
        Work(generation, job, count);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_.load() == 0; });
        job_ = nullptr;
    }

    ~BandPool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    BandPool() {
        const int extra = std::clamp(UsableCpus() - 1, 0, 15);
        for (int i = 0; i < extra; ++i) threads_.emplace_back([this] { Loop(); });
    }
    void Loop() {
        uint32_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock,
                       [&] { return stop_ || (job_ != nullptr && generation_ != seen && tickets_ > 0); });
            if (stop_) return;
            seen = generation_;
            --tickets_;
            const std::function<void(int)>* job = job_;
            const int count = count_;
            lock.unlock();
            Work(seen, *job, count);
            lock.lock();
        }
    }
    void Work(uint32_t generation, const std::function<void(int)>& job, int count) {
        for (;;) {
            uint64_t word = next_.load();
            int band;
            do {
                band = static_cast<int>(word & 0xFFFFFFFFu);
                if (static_cast<uint32_t>(word >> 32) != generation || band >= count) return;
            } while (!next_.compare_exchange_weak(word, word + 1));
            job(band);
            if (pending_.fetch_sub(1) == 1) {
                std::lock_guard lock(mutex_);
                done_.notify_all();
            }
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    int tickets_ = 0;  // workers still to join the current job
    uint32_t generation_ = 0;
    std::atomic<uint64_t> next_{0};
    std::atomic<int> pending_{0};
    bool stop_ = false;
};

// What a run of commands draws with.
constexpr int kMaxLevels = 8;  // level 7: drawn at up to 1/128 of the picture's size

struct Run {
    ClipBox clip;
    Sampler samplers[kMaxLevels];  // the texture and its smaller levels
    int levels;
    bool textured;
};

// One polygon to fill: three or four corners (indices into the list's vertices), its run, and the
// bands its rows reach.
struct Prim {
    uint32_t v[4];
    uint32_t run;
    uint32_t corners;
    uint32_t firstBand, endBand;
    uint32_t level;  // of the run's texture: each level halves it, for polygons drawn much smaller
};

// Triangles (a, b, c) and (a, c, d) fill as one quad when that gives the same pixels: one colour, and
// both the corners and the texture coordinates parallelograms (so one affine map gives the texture
// coordinates over both halves). Sprites, pictures, glyphs, skeleton parts and particles all are.
bool OneQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const DrawVertex& d) {
    if (!(a.color == b.color && a.color == c.color && a.color == d.color)) return false;
    const Vec2 gap = a.position + c.position - b.position - d.position;
    const Vec2 uvGap = a.uv + c.uv - b.uv - d.uv;
    return std::fabs(gap.x) <= 1e-3f && std::fabs(gap.y) <= 1e-3f && std::fabs(uvGap.x) <= 1e-6f &&
           std::fabs(uvGap.y) <= 1e-6f;
}

constexpr int kBandRows = 8;
// Work units are pixels blended; one core blends about this many in a millisecond (textured, blended),
// and clears or sets up a polygon for the given fraction or number of them.
constexpr double kWorkPerThread = 400000;
constexpr double kClearWeight = 0.1;
constexpr double kPolygonWeight = 48;

struct Scratch {
    std::vector<Run> runs;
    std::vector<Prim> prims;
    std::vector<uint32_t> bandStart, binned, fill;
};

}  // namespace

RenderStats RasterizeDrawList(SDL_Surface* target, const DrawList& list, bool batched,
                              std::optional<uint32_t> clearTo) {
    RenderStats stats;
    if (target == nullptr || target->format->format != SDL_PIXELFORMAT_ARGB8888) return stats;
    const auto& commands = list.Commands();
    const std::vector<DrawVertex>& vertices = list.Vertices();
    const std::vector<uint32_t>& indices = list.Indices();
    const int bandCount = (target->h + kBandRows - 1) / kBandRows;
    // Reused from frame to frame by the thread that draws; the band workers read them through these
    // references (a thread-local named inside the band job would be the worker's own, empty one).
    static thread_local Scratch scratch;
    std::vector<Run>& runs = scratch.runs;
    std::vector<Prim>& prims = scratch.prims;
    std::vector<uint32_t>& bandStart = scratch.bandStart;
    std::vector<uint32_t>& binned = scratch.binned;
    runs.clear();
    prims.clear();
    bandStart.assign(static_cast<size_t>(bandCount) + 1, 0);
    // The frame's work in pixels touched: each polygon's area within its clip, a setup cost per polygon,
    // and the clear. It decides how many threads draw.
    double work = clearTo ? static_cast<double>(target->w) * target->h * kClearWeight : 0;

    auto addPrim = [&](uint32_t run, int corners, const uint32_t* v, const ClipBox& clip) {
        float minY = vertices[v[0]].position.y, maxY = minY;
        float minX = vertices[v[0]].position.x, maxX = minX;
        for (int i = 1; i < corners; ++i) {
            minY = std::min(minY, vertices[v[i]].position.y);
            maxY = std::max(maxY, vertices[v[i]].position.y);
            minX = std::min(minX, vertices[v[i]].position.x);
            maxX = std::max(maxX, vertices[v[i]].position.x);
        }
        if (!std::isfinite(minY + maxY)) return;
        // The rows DrawPolygon may touch, with the clip's rows, in bands.
        const int top = std::max(clip.y0, RowOf(std::floor(minY), clip));
        const int bottom = std::min(clip.y1, RowOf(std::ceil(maxY) + 1, clip));
        if (top >= bottom) return;
        if (std::isfinite(minX + maxX)) {
            const int left = std::max(clip.x0, ColumnOf(std::floor(minX), clip));
            const int right = std::min(clip.x1, ColumnOf(std::ceil(maxX) + 1, clip));
            const Vec2 a = vertices[v[0]].position, b = vertices[v[1]].position, c = vertices[v[2]].position;
            const float cross = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
            const double box = static_cast<double>(std::max(0, right - left)) * (bottom - top);
            work += std::min(box, static_cast<double>(corners > 3 ? cross : cross * 0.5f)) + kPolygonWeight;
        }
        // A picture drawn at half its size or less reads a smaller level: about one texel a pixel, so
        // the reads stay in cache and the picture does not sparkle.
        uint32_t level = 0;
        if (const Run& r = runs[run]; r.textured && r.levels > 1) {
            const DrawVertex &a = vertices[v[0]], &b = vertices[v[1]], &c = vertices[v[2]];
            const float pixels = std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                           (c.position.x - a.position.x) * (b.position.y - a.position.y));
            const float texels =
                std::fabs((b.uv.x - a.uv.x) * (c.uv.y - a.uv.y) - (c.uv.x - a.uv.x) * (b.uv.y - a.uv.y)) *
                static_cast<float>(r.samplers[0].width) * static_cast<float>(r.samplers[0].height);
            if (pixels > 0 && texels >= 4 * pixels) {
                const int l = static_cast<int>(0.5f * std::log2(texels / pixels));
                level = static_cast<uint32_t>(std::clamp(l, 0, r.levels - 1));
            }
        }
        Prim prim{{v[0], v[1], v[2], corners > 3 ? v[3] : 0},
                  run,
                  static_cast<uint32_t>(corners),
                  static_cast<uint32_t>(top / kBandRows),
                  static_cast<uint32_t>((bottom - 1) / kBandRows + 1),
                  level};
        for (uint32_t b = prim.firstBand; b < prim.endBand; ++b) ++bandStart[static_cast<size_t>(b) + 1];
        prims.push_back(prim);
    };

    size_t i = 0;
    while (i < commands.size()) {
        const DrawList::Command& first = commands[i];
        size_t j = i + 1;
        if (batched) {
            while (j < commands.size() && commands[j].texture == first.texture &&
                   commands[j].clip == first.clip)
                ++j;
        }
        Run run{{0, 0, target->w, target->h}, {}, 0, false};
        if (first.clip >= 0) {
            const Rect& r = list.Clips()[static_cast<size_t>(first.clip)];
            run.clip.x0 = std::max(0, static_cast<int>(std::lround(r.x)));
            run.clip.y0 = std::max(0, static_cast<int>(std::lround(r.y)));
            run.clip.x1 = std::min(target->w, static_cast<int>(std::lround(r.XMax())));
            run.clip.y1 = std::min(target->h, static_cast<int>(std::lround(r.YMax())));
        }
        if (first.texture) {
            SDL_Surface* s = first.texture->Surface();
            if (s == nullptr) {
                i = j;
                continue;
            }
            run.levels = std::min(kMaxLevels, first.texture->LevelCount());
            for (int l = 0; l < run.levels; ++l) {
                const Texture::Level level = first.texture->LevelAt(l);
                run.samplers[l] = {level.pixels, level.width, level.height, level.pitch};
            }
            run.textured = run.levels > 0;
        }
        const auto runIndex = static_cast<uint32_t>(runs.size());
        runs.push_back(run);
        ++stats.drawCalls;
        for (size_t k = i; k < j; ++k) {
            const DrawList::Command& c = commands[k];
            const uint32_t* idx = indices.data() + c.firstIndex;
            const uint32_t count = c.indexCount - c.indexCount % 3;
            stats.triangles += static_cast<int>(count / 3);
            if (run.clip.x0 >= run.clip.x1) continue;
            for (uint32_t t = 0; t < count; t += 3) {
                const uint32_t v[4] = {c.firstVertex + idx[t], c.firstVertex + idx[t + 1],
                                       c.firstVertex + idx[t + 2],
                                       t + 5 < count ? c.firstVertex + idx[t + 5] : 0};
                if (t + 5 < count && idx[t + 3] == idx[t] && idx[t + 4] == idx[t + 2] &&
                    OneQuad(vertices[v[0]], vertices[v[1]], vertices[v[2]], vertices[v[3]])) {
                    addPrim(runIndex, 4, v, run.clip);
                    t += 3;
                } else {
                    addPrim(runIndex, 3, v, run.clip);
                }
            }
        }
        i = j;
    }
    // Each band's polygons, in drawing order.
    for (int b = 0; b < bandCount; ++b)
        bandStart[static_cast<size_t>(b) + 1] += bandStart[static_cast<size_t>(b)];
    binned.resize(bandStart.back());
    {
        std::vector<uint32_t>& fill = scratch.fill;
        fill.assign(bandStart.begin(), bandStart.end() - 1);
        for (uint32_t p = 0; p < prims.size(); ++p) {
            for (uint32_t b = prims[p].firstBand; b < prims[p].endBand; ++b)
                binned[fill[static_cast<size_t>(b)]++] = p;
        }
    }

    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    // Bands of rows drawn in parallel: each band draws its polygons in order, clipped to its rows, so the
    // result is the same as drawing in one pass.
    auto drawBand = [&](int band) {
        const int top = band * kBandRows, bottom = std::min(target->h, top + kBandRows);
        if (clearTo) {
            for (int y = top; y < bottom; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
                std::fill_n(row, target->w, *clearTo);
            }
        }
        for (uint32_t k = bandStart[static_cast<size_t>(band)]; k < bandStart[static_cast<size_t>(band) + 1];
             ++k) {
            const Prim& prim = prims[binned[k]];
            const Run& run = runs[prim.run];
            ClipBox clip = run.clip;
            clip.y0 = std::max(clip.y0, top);
            clip.y1 = std::min(clip.y1, bottom);
            const DrawVertex* corners[4] = {&vertices[prim.v[0]], &vertices[prim.v[1]], &vertices[prim.v[2]],
                                            &vertices[prim.v[3]]};
            DrawPolygon(target, clip, run.textured ? &run.samplers[prim.level] : nullptr, corners,
                        prim.corners);
        }
    };
    // A frame one core draws in about a millisecond is drawn on this thread alone: waking and parking
    // workers would cost more than they give.
    const int threads = static_cast<int>(std::min<double>(std::ceil(work / kWorkPerThread), UsableCpus()));
    if (threads <= 1 || bandCount < 2) {
        for (int b = 0; b < bandCount; ++b) drawBand(b);
    } else {
        const int helpers = std::min(threads - 1, BandPool::Get().Workers());
        BandPool::Get().Run(bandCount, drawBand, helpers);
        stats.threads = 1 + helpers;
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return stats;
}

}  // namespace Engine
