#include "engine/render/SoftwareRaster.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/platform/Host.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

struct Sampler {
    const uint32_t* pixels = nullptr;      // a texture level: RGBA32 in memory order R, G, B, A; prepared
                                           // (see Prepared): the target's order, premultiplied
    int width = 0, height = 0, pitch = 0;  // pitch in pixels
    const uint32_t* rowPairs = nullptr;    // a prepared level's texels paired with those below them (see
                                           // PairRows), at texel (0, 0); null where not made
};

struct ClipBox {
    int x0, y0, x1, y1;  // pixels, half-open
};

// m / 255 rounded down, for m in 0..65535 (both paths use it, so they agree to the bit).
constexpr uint32_t Div255(uint32_t m) {
    return (m + 1 + (m >> 8)) >> 8;
}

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

// Channel `c` (0..3 from the low byte) of a pixel.
constexpr uint32_t Channel(uint32_t p, int c) {
    return (p >> (8 * c)) & 0xFF;
}

// A texel read one to one: tinted (RGBA32 texel, channels scaled by tint / 256), then blended over `dst`
// with the exact division by 255, so opaque texels replace and transparent ones change nothing.
inline uint32_t CopyPixel(uint32_t dst, uint32_t t, Tint tint) {
    const uint32_t a = (Channel(t, 3) * static_cast<uint32_t>(tint.a)) >> 8;
    const uint32_t r = (Channel(t, 0) * static_cast<uint32_t>(tint.r)) >> 8;
    const uint32_t g = (Channel(t, 1) * static_cast<uint32_t>(tint.g)) >> 8;
    const uint32_t b = (Channel(t, 2) * static_cast<uint32_t>(tint.b)) >> 8;
    const uint32_t ia = 255 - a;
    return 0xFF000000u | Div255(r * a + Channel(dst, 2) * ia) << 16 |
           Div255(g * a + Channel(dst, 1) * ia) << 8 | Div255(b * a + Channel(dst, 0) * ia);
}

#if defined(__SSE2__)
// Whether all the texels of a copied span of `n` pixels from (fu, fv) lie inside the picture: the
// coordinates change linearly along the row, so when both ends of the span are inside every step is; then
// the texels are read without clamping. Only the vector paths ask.
inline bool CopyInside(int64_t fu, int64_t fv, int64_t du, int64_t dv, int n, const Sampler& tex) {
    const int64_t lastU = fu + du * (n - 1), lastV = fv + dv * (n - 1);
    const int64_t limU = static_cast<int64_t>(tex.width) << 16, limV = static_cast<int64_t>(tex.height) << 16;
    return fu >= 0 && fv >= 0 && lastU >= 0 && lastV >= 0 && fu < limU && fv < limV && lastU < limU &&
           lastV < limV;
}
#endif

// One row of a textured polygon drawn upright at its size: texel by texel, tinted and blended
// (CopyPixel). Four pixels at a time with SSE2 where the compiler targets it, the last group masked
// (its lanes past the span read as transparent, which leaves the target as it was). `rowEnd` is the
// row's width: groups never reach past it.
void TexturedSpan(uint32_t* row, int xs, int xe, int rowEnd, int64_t fu, int64_t fv, int64_t du, int64_t dv,
                  const Sampler& tex, Tint tint, bool vector) {
    const int64_t maxU = tex.width - 1, maxV = tex.height - 1;
    auto texel = [&](int64_t u, int64_t v) {
        return tex.pixels[std::clamp(v >> 16, int64_t{0}, maxV) * tex.pitch +
                          std::clamp(u >> 16, int64_t{0}, maxU)];
    };
    int x = xs;
#if defined(__SSE2__)
    if (vector) {
        const bool inside = CopyInside(fu, fv, du, dv, xe - xs, tex);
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
            src = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 0, 1, 2)),
                                      _MM_SHUFFLE(3, 0, 1, 2));
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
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
    }
#else
    (void)rowEnd, (void)vector;
#endif
    for (; x < xe; ++x, fu += du, fv += dv) {
        const uint32_t t = texel(fu, fv);
        if ((t >> 24) != 0) row[x] = CopyPixel(row[x], t, tint);
    }
}

// A texture level as the smooth path reads it, made once per change of the texture: each texel
// premultiplied by its opacity (so a transparent neighbour never darkens or tints an edge) and in the
// target's channel order, with a border of one texel all round that repeats the edge. The four texels
// around any sample point from half a texel outside the picture to half a texel inside its far edge are
// then read without clamping; points further out are clamped to the border, which gives the edge texel
// as clamping to the picture would.
struct PreparedLevel {
    std::vector<uint32_t> texels;
    std::vector<uint32_t> rowPairs;  // see PairRows; empty until asked for
    Sampler sampler;                 // pixels at texel (0, 0), inside the border
};

PreparedLevel Prepare(const Texture::Level& level) {
    PreparedLevel out;
    const int w = level.width, h = level.height, pitch = w + 2;
    out.texels.resize(static_cast<size_t>(pitch) * (h + 2));
    for (int y = -1; y <= h; ++y) {
        const uint32_t* from = level.pixels + static_cast<ptrdiff_t>(std::clamp(y, 0, h - 1)) * level.pitch;
        uint32_t* to = out.texels.data() + static_cast<ptrdiff_t>(y + 1) * pitch;
        for (int x = -1; x <= w; ++x) {
            const uint32_t t = from[std::clamp(x, 0, w - 1)];
            const uint32_t a = Channel(t, 3);
            to[x + 1] = a << 24 | Div255(Channel(t, 0) * a) << 16 | Div255(Channel(t, 1) * a) << 8 |
                        Div255(Channel(t, 2) * a);
        }
    }
    out.sampler = {out.texels.data() + pitch + 1, w, h, pitch};
    return out;
}

// Levels up to this many texels also get their rows paired for the sixteen-pixel path; larger ones are
// drawn eight pixels at a time, which needs no second copy.
constexpr int kMaxPairedTexels = 1 << 20;
constexpr int kMaxPairedPitch = 1 << 14;  // twice the pitch fits a sixteen-bit signed multiplier

// The prepared texels of `l` again, each followed by the one below it: entry (x, y), at 2 * (y * pitch +
// x) from texel (0, 0), holds texels (x, y) and (x, y + 1), so the four texels around a sample point whose
// top-left texel is (x, y) are the sixteen bytes there: top left, bottom left, top right, bottom right. Rows
// -1 to height - 1 are paired (the last with the bottom border), the border columns included.
void PairRows(PreparedLevel& l) {
    const int pitch = l.sampler.pitch, rows = l.sampler.height + 1;
    l.rowPairs.resize(2 * static_cast<size_t>(pitch) * rows);
    for (int y = 0; y < rows; ++y) {
        const uint32_t* upper = l.texels.data() + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* to = l.rowPairs.data() + 2 * static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < pitch; ++x) to[2 * x] = upper[x], to[2 * x + 1] = upper[x + pitch];
    }
    l.sampler.rowPairs = l.rowPairs.data() + 2 * (pitch + 1);
}

// The prepared levels of the textures this thread has drawn smoothly, by serial. Entries whose texture
// is gone are dropped once the table has doubled since the last look.
class PreparedTextures {
public:
    static PreparedTextures& ThisThread() {
        static thread_local PreparedTextures table;
        return table;
    }

    // With `pairRows`, a level small enough also gets its rows paired (PairRows).
    const Sampler* Level(const std::shared_ptr<Texture>& texture, int level, bool pairRows) {
        Entry& e = entries_[texture->Serial()];
        if (e.source.expired() || e.version != texture->Version()) {
            e.source = texture;
            e.version = texture->Version();
            e.levels.assign(static_cast<size_t>(kMaxLevels), {});
        }
        PreparedLevel& l = e.levels[static_cast<size_t>(level)];
        if (l.texels.empty()) l = Prepare(texture->LevelAt(level));
        if (pairRows && l.rowPairs.empty() && l.sampler.pitch < kMaxPairedPitch &&
            static_cast<int64_t>(l.sampler.width) * l.sampler.height <= kMaxPairedTexels)
            PairRows(l);
        return &l.sampler;
    }

    // Called between frames: pointers given out stay valid until then.
    void Prune() {
        if (entries_.size() <= 2 * sizeAtLastPrune_ + 16) return;
        std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
        sizeAtLastPrune_ = entries_.size();
    }

    static constexpr int kMaxLevels = 8;  // level 7: drawn at up to 1/128 of the picture's size

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        std::vector<PreparedLevel> levels;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    size_t sizeAtLastPrune_ = 0;
};

// The smooth sample of one pixel, blended over `dst`: the four prepared texels around the sample point
// (`at` the top-left one) mixed across by `wu` and then down by `wv` (0..255, in 256ths), each step
// rounded down; then tinted by `tints` (B, G, R, A, colours already scaled by the tint's opacity) and
// blended premultiplied. The vector path below computes exactly this.
inline uint32_t SmoothPixel(uint32_t dst, const uint32_t* at, int pitch, uint32_t wu, uint32_t wv,
                            const uint32_t (&tints)[4]) {
    const uint32_t tl = at[0], tr = at[1], bl = at[pitch], br = at[pitch + 1];
    uint32_t s[4];
    for (int c = 0; c < 4; ++c) {
        const uint32_t top = (Channel(tl, c) * (256 - wu) + Channel(tr, c) * wu) >> 8;
        const uint32_t bottom = (Channel(bl, c) * (256 - wu) + Channel(br, c) * wu) >> 8;
        s[c] = (((top * (256 - wv) + bottom * wv) >> 8) * tints[c]) >> 8;
    }
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c)
        out |= std::min(255u, s[c] + Div255(Channel(dst, c) * (255 - s[3]))) << (8 * c);
    return out;
}

// The low 32 bits of a 16.16 coordinate: all the weights need, and what wrapping 32-bit lanes keep.
inline int LowBits(int64_t v) {
    return static_cast<int>(static_cast<uint32_t>(v));
}

// What the smooth spans of one polygon share: the steps of the texel coordinates from a span's first
// pixel to pixel k, for k = 0..8 (low 32 bits), and the tint, premultiplied (B, G, R, A; colour
// channels scaled by the tint's opacity too).
struct SmoothSteps {
    int u[9], v[9];
    uint32_t tints[4];
    int16_t tintLanes[16];  // the tints four times over, for the vector paths
    void Set(int64_t du, int64_t dv, Tint tint) {
        for (int k = 0; k <= 8; ++k) u[k] = LowBits(k * du), v[k] = LowBits(k * dv);
        tints[0] = static_cast<uint32_t>(tint.b * tint.a >> 8);
        tints[1] = static_cast<uint32_t>(tint.g * tint.a >> 8);
        tints[2] = static_cast<uint32_t>(tint.r * tint.a >> 8);
        tints[3] = static_cast<uint32_t>(tint.a);
        for (int k = 0; k < 16; ++k) tintLanes[k] = static_cast<int16_t>(tints[k % 4]);
    }
};

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RT_RASTER_AVX2 1
// Whether this processor has AVX2, asked once.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The vector paths mix two texels as a + ((2 * (b - a)) * (w * 128) >> 16), one signed high multiply:
// a * (256 - w) + b * w is 256 * a + (b - a) * w, so shifted down by 8 it is a plus the floor of
// (b - a) * w / 256, which is what the high half of the product gives; 2 * (b - a) and w * 128 fit in
// sixteen signed bits.
#define RT_AVX2 __attribute__((target("avx2"), always_inline)) inline
// Texels 0 and 2 (even) or 1 and 3 of each 128-bit half of a and of b.
RT_AVX2 __m256i PickAvx2(__m256i a, __m256i b, bool even) {
    const __m256 x = _mm256_castsi256_ps(a), y = _mm256_castsi256_ps(b);
    return _mm256_castps_si256(even ? _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0))
                                    : _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
}
// The texel pairs at offsets a, b (lower half) and c, d (upper half) from `base`.
RT_AVX2 __m256i PairsAvx2(const uint32_t* base, int a, int b, int c, int d) {
    const auto pair = [base](int at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at)); };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(a), pair(b))),
                                   _mm_unpacklo_epi64(pair(c), pair(d)), 1);
}
// (a * (256 - w) + b * w) >> 8 on sixteen-bit lanes, a and b 0..255, given w * 128 (see MixWeight).
RT_AVX2 __m256i MixAvx2(__m256i a, __m256i b, __m256i w128) {
    const __m256i d = _mm256_sub_epi16(b, a);
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), w128));
}
// Each pixel's weight (bits 8..15 of its coordinate) times 128, spread over its four channels: pixels
// 0, 1 of each half in `lo`, 2, 3 in `hi`.
RT_AVX2 void SpreadAvx2(__m256i coordinates, __m256i& lo, __m256i& hi) {
    __m256i w = _mm256_and_si256(_mm256_srli_epi32(coordinates, 1), _mm256_set1_epi32(0xFF << 7));
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    lo = _mm256_unpacklo_epi32(w, w);
    hi = _mm256_unpackhi_epi32(w, w);
}
// Premultiplied `src` over `dst`, sixteen-bit lanes: src + dst * (255 - alpha) / 255.
RT_AVX2 __m256i OverAvx2(__m256i src, __m256i dst) {
    const __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i m = _mm256_mullo_epi16(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), a));
    return _mm256_add_epi16(
        src, _mm256_srli_epi16(
                 _mm256_add_epi16(_mm256_add_epi16(m, _mm256_set1_epi16(1)), _mm256_srli_epi16(m, 8)), 8));
}

// A polygon's SmoothSteps in AVX2 lanes, loaded once for all its rows.
struct SmoothLanesAvx2 {
    __m256i u, v, stepU, stepV, tints, pitches;
    const uint32_t *top, *bottom;  // the prepared level, and its second row
};

RT_AVX2 SmoothLanesAvx2 LoadLanesAvx2(const SmoothSteps& steps, const Sampler& tex) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps.u)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps.v)),
            _mm256_set1_epi32(steps.u[8]),
            _mm256_set1_epi32(steps.v[8]),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps.tintLanes)),
            _mm256_set1_epi32(tex.pitch),
            tex.pixels,
            tex.pixels + tex.pitch};
}

// The last one to four pixels of a span (`n` of them, from `x`) as one group of four lanes: the
// arithmetic of SmoothGroupsAvx2 on one 128-bit half, for half the work of a group of eight. `us`, `vs`
// hold the coordinates of those pixels in their lower four lanes.
RT_AVX2 void SmoothTailAvx2(uint32_t* row, int x, int n, int rowEnd, __m128i us, __m128i vs,
                            const SmoothLanesAvx2& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i active = _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3));
    __m128i offsets = _mm_add_epi32(
        _mm_mullo_epi32(_mm_srai_epi32(vs, 16), _mm256_castsi256_si128(k.pitches)), _mm_srai_epi32(us, 16));
    offsets = _mm_blendv_epi8(_mm_shuffle_epi32(offsets, 0), offsets, active);
    const int at[4] = {_mm_cvtsi128_si32(offsets), _mm_extract_epi32(offsets, 1),
                       _mm_extract_epi32(offsets, 2), _mm_extract_epi32(offsets, 3)};
    const auto pairs = [](const uint32_t* base, int a, int b) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + a)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + b)));
    };
    const __m128i topA = pairs(k.top, at[0], at[1]), topB = pairs(k.top, at[2], at[3]);
    const __m128i bottomA = pairs(k.bottom, at[0], at[1]), bottomB = pairs(k.bottom, at[2], at[3]);
    const __m128i any = _mm_or_si128(_mm_or_si128(topA, topB), _mm_or_si128(bottomA, bottomB));
    if (_mm_testz_si128(any, alphas)) return;
    const auto pick = [](__m128i a, __m128i b, bool even) {
        const __m128 x = _mm_castsi128_ps(a), y = _mm_castsi128_ps(b);
        return _mm_castps_si128(even ? _mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0))
                                     : _mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
    };
    const __m128i tl = pick(topA, topB, true), tr = pick(topA, topB, false);
    const __m128i bl = pick(bottomA, bottomB, true), br = pick(bottomA, bottomB, false);
    const auto spread = [](__m128i coordinates, __m128i& lo, __m128i& hi) {
        __m128i w = _mm_and_si128(_mm_srli_epi32(coordinates, 1), _mm_set1_epi32(0xFF << 7));
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        lo = _mm_unpacklo_epi32(w, w);
        hi = _mm_unpackhi_epi32(w, w);
    };
    __m128i wuLo, wuHi, wvLo, wvHi;
    spread(us, wuLo, wuHi);
    spread(vs, wvLo, wvHi);
    const auto mix = [](__m128i a, __m128i b, __m128i w128) {
        const __m128i d = _mm_sub_epi16(b, a);
        return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_add_epi16(d, d), w128));
    };
    const __m128i tints = _mm256_castsi256_si128(k.tints);
    const __m128i upperLo = mix(_mm_unpacklo_epi8(tl, zero), _mm_unpacklo_epi8(tr, zero), wuLo);
    const __m128i lowerLo = mix(_mm_unpacklo_epi8(bl, zero), _mm_unpacklo_epi8(br, zero), wuLo);
    const __m128i upperHi = mix(_mm_unpackhi_epi8(tl, zero), _mm_unpackhi_epi8(tr, zero), wuHi);
    const __m128i lowerHi = mix(_mm_unpackhi_epi8(bl, zero), _mm_unpackhi_epi8(br, zero), wuHi);
    const __m128i srcLo = _mm_srli_epi16(_mm_mullo_epi16(mix(upperLo, lowerLo, wvLo), tints), 8);
    const __m128i srcHi = _mm_srli_epi16(_mm_mullo_epi16(mix(upperHi, lowerHi, wvHi), tints), 8);
    const auto over = [](__m128i src, __m128i dst) {
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i m = _mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(255), a));
        return _mm_add_epi16(
            src, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_set1_epi16(1)), _mm_srli_epi16(m, 8)), 8));
    };
    // Within the row all four pixels are read and written, those past the span unchanged; at the row's
    // end only its own.
    auto* out = reinterpret_cast<int*>(row + x);
    const bool masked = x + 4 > rowEnd;
    const __m128i dst =
        masked ? _mm_maskload_epi32(out, active) : _mm_loadu_si128(reinterpret_cast<__m128i*>(out));
    const __m128i lo = over(srcLo, _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = over(srcHi, _mm_unpackhi_epi8(dst, zero));
    const __m128i result = _mm_or_si128(_mm_packus_epi16(lo, hi), alphas);
    if (masked)
        _mm_maskstore_epi32(out, active, result);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_blendv_epi8(dst, result, active));
}

// The vector smooth path eight pixels at a time with AVX2, for a span whose sample points all have their
// four texels inside the prepared level (see SmoothInside): the same arithmetic as the SSE2 groups, on
// twice the lanes, each 128-bit half holding four pixels. Draws pixels `x` to `xe`; those of pixel `x`
// are `fu`, `fv` (16.16, shifted by half a texel as in SmoothSpan).
RT_AVX2 void SmoothGroupsAvx2(uint32_t* row, int x, int xe, int rowEnd, int64_t fu, int64_t fv,
                              const SmoothLanesAvx2& k) {
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(LowBits(fu)), k.u);
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(LowBits(fv)), k.v);
    const __m256i stepU = k.stepU, stepV = k.stepV;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i pitches = k.pitches;
    const __m256i tintLanes = k.tints;
    const uint32_t* top = k.top;
    const uint32_t* bottom = k.bottom;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; x < xe; x += 8, us = _mm256_add_epi32(us, stepU), vs = _mm256_add_epi32(vs, stepV)) {
        if (xe - x <= 4) {
            SmoothTailAvx2(row, x, xe - x, rowEnd, _mm256_castsi256_si128(us), _mm256_castsi256_si128(vs), k);
            return;
        }
        __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), pitches),
                                           _mm256_srai_epi32(us, 16));
        // The last group may be short: its lanes past the span read the first lane's texels and are not
        // written.
        const bool whole = x + 8 <= xe;
        const __m256i active = _mm256_cmpgt_epi32(_mm256_set1_epi32(xe - x), lanes);
        if (!whole)
            offsets =
                _mm256_blendv_epi8(_mm256_broadcastd_epi32(_mm256_castsi256_si128(offsets)), offsets, active);
        const __m128i lower = _mm256_castsi256_si128(offsets), upper = _mm256_extracti128_si256(offsets, 1);
        const int at[8] = {_mm_cvtsi128_si32(lower),    _mm_extract_epi32(lower, 1),
                           _mm_extract_epi32(lower, 2), _mm_extract_epi32(lower, 3),
                           _mm_cvtsi128_si32(upper),    _mm_extract_epi32(upper, 1),
                           _mm_extract_epi32(upper, 2), _mm_extract_epi32(upper, 3)};
        // Pixels 0, 1, 4, 5 in the first of each pair and 2, 3, 6, 7 in the second, so that the texels
        // land, after the picks below, in the order of the pixels.
        const __m256i topA = PairsAvx2(top, at[0], at[1], at[4], at[5]);
        const __m256i topB = PairsAvx2(top, at[2], at[3], at[6], at[7]);
        const __m256i bottomA = PairsAvx2(bottom, at[0], at[1], at[4], at[5]);
        const __m256i bottomB = PairsAvx2(bottom, at[2], at[3], at[6], at[7]);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(topA, topB), _mm256_or_si256(bottomA, bottomB));
        if (_mm256_testz_si256(any, alphas)) continue;
        const __m256i tl = PickAvx2(topA, topB, true), tr = PickAvx2(topA, topB, false);
        const __m256i bl = PickAvx2(bottomA, bottomB, true), br = PickAvx2(bottomA, bottomB, false);
        __m256i wuLo, wuHi, wvLo, wvHi;
        SpreadAvx2(us, wuLo, wuHi);
        SpreadAvx2(vs, wvLo, wvHi);
        const __m256i upperLo = MixAvx2(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(tr, zero), wuLo);
        const __m256i lowerLo = MixAvx2(_mm256_unpacklo_epi8(bl, zero), _mm256_unpacklo_epi8(br, zero), wuLo);
        const __m256i upperHi = MixAvx2(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(tr, zero), wuHi);
        const __m256i lowerHi = MixAvx2(_mm256_unpackhi_epi8(bl, zero), _mm256_unpackhi_epi8(br, zero), wuHi);
        const __m256i srcLo =
            _mm256_srli_epi16(_mm256_mullo_epi16(MixAvx2(upperLo, lowerLo, wvLo), tintLanes), 8);
        const __m256i srcHi =
            _mm256_srli_epi16(_mm256_mullo_epi16(MixAvx2(upperHi, lowerHi, wvHi), tintLanes), 8);
        // A short group within the row reads and writes all eight pixels, those past the span unchanged;
        // at the row's end only its own.
        auto* out = reinterpret_cast<int*>(row + x);
        const bool masked = !whole && x + 8 > rowEnd;
        const __m256i dst = masked ? _mm256_maskload_epi32(out, active)
                                   : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        const __m256i lo = OverAvx2(srcLo, _mm256_unpacklo_epi8(dst, zero));
        const __m256i hi = OverAvx2(srcHi, _mm256_unpackhi_epi8(dst, zero));
        __m256i result = _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphas);
        if (masked)
            _mm256_maskstore_epi32(out, active, result);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                whole ? result : _mm256_blendv_epi8(dst, result, active));
    }
}

// GCC's AVX-512 intrinsics start their results from a deliberately undefined register, which its
// uninitialised-use warnings take for a fault once inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Whether this processor has the AVX-512 parts the sixteen-pixel path uses (the foundation, byte and word
// lanes, and the masked forms on 256-bit registers), asked once; the check includes the system's saving of
// the wide registers.
bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl");
    return has;
}

#define RT_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vl")))
#define RT_AVX512 RT_AVX512_TARGET __attribute__((always_inline)) inline

// A polygon's SmoothSteps in AVX-512 lanes, and the loop's constant lanes, made once for all its rows.
// A group of sixteen pixels fetches each pixel's four texels as one sixteen-byte load from the level's
// paired rows (PairRows); four such loads, for pixels k, k + 4, k + 8 and k + 12, make one register.
// Widened and mixed across, registers k = 0 and 1 give pixels 0, 1, 4, 5, 8, 9, 12, 13 and registers 2 and
// 3 the others: the order in which unpacking the target's bytes gives them.
struct SmoothLanesAvx512 {
    __m512i u, v;    // the steps from a group's first pixel to pixel k, in lane k
    __m512i u8, v8;  // the same from a stretch's first pixel, in lanes k and 8 + k (see SmoothWork)
    __m512i tints, pitchesAndTwo;
    __m512i weightWords;  // picks a lane's weight (bits 8 to 15) as the high byte of both its words
    __m512i alphaWords;   // each pixel's opacity over its channels
    const uint32_t* pairs;
};

RT_AVX512 SmoothLanesAvx512 LoadLanesAvx512(const SmoothSteps& steps, const Sampler& tex) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    SmoothLanesAvx512 k;
    k.u = _mm512_mullo_epi32(_mm512_set1_epi32(steps.u[1]), lanes);
    k.v = _mm512_mullo_epi32(_mm512_set1_epi32(steps.v[1]), lanes);
    k.u8 = _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps.u)));
    k.v8 = _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps.v)));
    k.tints = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(steps.tintLanes)));
    k.pitchesAndTwo = _mm512_set1_epi32((2 << 16) | (2 * tex.pitch));
    // The same in every 128-bit lane. Weights: each word's low byte zero (an index with the top bit set),
    // its high byte the second byte of its 32-bit lane. Opacities: the fourth word of each pixel.
    constexpr int8_t z = -128;
    k.weightWords = _mm512_broadcast_i32x4(_mm_setr_epi8(z, 1, z, 1, z, 5, z, 5, z, 9, z, 9, z, 13, z, 13));
    k.alphaWords =
        _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    k.pairs = tex.rowPairs;
    return k;
}

// (a * (256 - w) + b * w) >> 8 on sixteen-bit lanes, given w * 128, as MixAvx2.
RT_AVX512 __m512i MixAvx512(__m512i a, __m512i b, __m512i w128) {
    const __m512i d = _mm512_sub_epi16(b, a);
    return _mm512_add_epi16(a, _mm512_mulhi_epi16(_mm512_add_epi16(d, d), w128));
}
// Premultiplied `src` over `dst`, sixteen-bit lanes, as OverAvx2; m / 255 rounded down is the high half
// of m * 0x8081 shifted by 7, the same for every m up to 255 * 255.
RT_AVX512 __m512i OverAvx512(__m512i src, __m512i dst, __m512i alphaWords) {
    const __m512i a = _mm512_shuffle_epi8(src, alphaWords);
    const __m512i m = _mm512_mullo_epi16(dst, _mm512_sub_epi16(_mm512_set1_epi16(255), a));
    return _mm512_add_epi16(src, _mm512_srli_epi16(_mm512_mulhi_epu16(m, _mm512_set1_epi16(-0x7F7F)), 7));
}

// The arithmetic of SmoothGroupsAvx2 on sixteen pixels with AVX-512, from a level's paired rows, for
// pixels whose sample points all have their four texels inside the prepared level (see SmoothInside).
// `us`, `vs` are the pixels' coordinates (low bits, shifted as in SmoothSpan); lanes outside `active`
// read the first lane's texels (`partial` says whether any is outside). Gives the tinted samples in
// `src` (sixteen-bit channels, pixels 0, 1, 4, 5, ... in the first and 2, 3, 6, 7, ... in the second,
// as unpacking the target's bytes gives them), or false where all their texels are transparent.
template <bool partial>
RT_AVX512 bool SmoothSamplesAvx512(__m512i us, __m512i vs, __mmask16 active, const SmoothLanesAvx512& k,
                                   __m512i (&src)[2]) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i alphas = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    // Each top-left texel's entry 2 * (v * pitch + u) by one multiply-add of sixteen-bit halves (u high, v
    // low).
    const __m512i uv = _mm512_ternarylogic_epi32(us, _mm512_srli_epi32(vs, 16),
                                                 _mm512_set1_epi32(static_cast<int>(0xFFFF0000u)), 0xEC);
    __m512i entries = _mm512_madd_epi16(uv, k.pitchesAndTwo);
    if constexpr (partial)
        entries =
            _mm512_mask_mov_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(entries)), active, entries);
    // Stored and read back as scalars: cheaper than taking sixteen lanes apart, which the compiler would
    // otherwise do.
    alignas(64) int at[16];
    _mm512_store_si512(at, entries);
    __asm__("" : "+m"(at));
    const uint32_t* pairs = k.pairs;
    const auto quad = [pairs, &at](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + at[i]));
    };
    __m512i texels[4];
    for (int i = 0; i < 4; ++i) {
        __m512i t = _mm512_castsi128_si512(quad(i));
        t = _mm512_inserti32x4(t, quad(i + 4), 1);
        t = _mm512_inserti32x4(t, quad(i + 8), 2);
        texels[i] = _mm512_inserti32x4(t, quad(i + 12), 3);
    }
    const __m512i any =
        _mm512_or_si512(_mm512_ternarylogic_epi32(texels[0], texels[1], texels[2], 0xFE), texels[3]);
    if (_mm512_test_epi32_mask(any, alphas) == 0) return false;
    // Each pixel's weights in both words of its lane, then spread within the 128-bit lanes: across,
    // register i's pixel (lane i of four) over all eight words; down, pixels 2h and 2h + 1 over four words
    // each. Mixed across, each 128-bit lane holds its pixel's top (four words) and bottom.
    const __m512i wu = _mm512_srli_epi16(_mm512_shuffle_epi8(us, k.weightWords), 1);
    const __m512i wv = _mm512_srli_epi16(_mm512_shuffle_epi8(vs, k.weightWords), 1);
    const __m512i wuSpread[4] = {
        _mm512_shuffle_epi32(wu, _MM_PERM_AAAA), _mm512_shuffle_epi32(wu, _MM_PERM_BBBB),
        _mm512_shuffle_epi32(wu, _MM_PERM_CCCC), _mm512_shuffle_epi32(wu, _MM_PERM_DDDD)};
    const __m512i wvSpread[2] = {_mm512_shuffle_epi32(wv, _MM_PERM_BBAA),
                                 _mm512_shuffle_epi32(wv, _MM_PERM_DDCC)};
    __m512i across[4];
    for (int i = 0; i < 4; ++i)
        across[i] = MixAvx512(_mm512_unpacklo_epi8(texels[i], zero), _mm512_unpackhi_epi8(texels[i], zero),
                              wuSpread[i]);
    for (int h = 0; h < 2; ++h) {
        const __m512i lower = across[2 * h], upper = across[2 * h + 1];
        const __m512i down =
            MixAvx512(_mm512_unpacklo_epi64(lower, upper), _mm512_unpackhi_epi64(lower, upper), wvSpread[h]);
        src[h] = _mm512_srli_epi16(_mm512_mullo_epi16(down, k.tints), 8);
    }
    return true;
}

// Samples `src` (SmoothSamplesAvx512) blended over the target's pixels `dst`.
RT_AVX512 __m512i OverTargetAvx512(const __m512i (&src)[2], __m512i dst, const SmoothLanesAvx512& k) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lo = OverAvx512(src[0], _mm512_unpacklo_epi8(dst, zero), k.alphaWords);
    const __m512i hi = OverAvx512(src[1], _mm512_unpackhi_epi8(dst, zero), k.alphaWords);
    return _mm512_or_si512(_mm512_packus_epi16(lo, hi), _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

#if defined(__SSE2__)
// Whether every sample point of a span of `n` pixels from (fu, fv) (shifted by half a texel) has its four
// texels inside the prepared level `tex` (its border included), so that they are read without clamping.
// Only the vector paths ask; the portable one clamps every texel.
inline bool SmoothInside(int64_t fu, int64_t fv, int64_t du, int64_t dv, int n, const Sampler& tex) {
    const int64_t lastU = tex.width - 1, lastV = tex.height - 1;
    const int64_t endU = fu + du * (n - 1), endV = fv + dv * (n - 1);
    return tex.pitch < 32768 && tex.height < 32767 && std::min(fu, endU) >= -65536 &&
           std::min(fv, endV) >= -65536 && (std::max(fu, endU) >> 16) <= lastU &&
           (std::max(fv, endV) >> 16) <= lastV;
}
#endif

// One row of a textured polygon drawn turned or resized: each pixel blends the four texels around its
// sample point (bilinear, SmoothPixel) from the prepared level `tex`. Texels past the edge repeat the
// edge. Four pixels at a time with SSE2 where the compiler targets it; a group whose sixteen texels are
// all transparent is skipped. Coordinates as for TexturedSpan. (SmoothRowsAvx2 draws whole polygons eight
// pixels at a time.)
void SmoothSpan(uint32_t* row, int xs, int xe, int64_t fu, int64_t fv, int64_t du, int64_t dv,
                const SmoothSteps& steps, const Sampler& tex, bool vector) {
    // Sample points sit on texel centres: shift by half a texel, then the whole part names the top left
    // texel of the four and the next eight bits its weight.
    fu -= 0x8000;
    fv -= 0x8000;
    const int64_t lastU = tex.width - 1, lastV = tex.height - 1;
    const uint32_t* px = tex.pixels;
    const int pitch = tex.pitch;
    auto topLeft = [&](int64_t u, int64_t v) {
        return px + std::clamp(v >> 16, int64_t{-1}, lastV) * pitch + std::clamp(u >> 16, int64_t{-1}, lastU);
    };
    const uint32_t(&tints)[4] = steps.tints;
    int x = xs;
#if defined(__SSE2__)
    const bool inside = SmoothInside(fu, fv, du, dv, xe - xs, tex);
    if (vector && xe - x >= 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi16(1);
        const __m128i c255 = _mm_set1_epi16(255);
        const __m128i weightBits = _mm_set1_epi32(0xFF << 7);  // a weight times 128
        const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i tintLanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps.tintLanes));
        __m128i us = _mm_add_epi32(_mm_set1_epi32(LowBits(fu)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps.u)));
        __m128i vs = _mm_add_epi32(_mm_set1_epi32(LowBits(fv)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps.v)));
        const __m128i stepU = _mm_set1_epi32(steps.u[4]), stepV = _mm_set1_epi32(steps.v[4]);
        auto pairs = [](const uint32_t* a, const uint32_t* b) {
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
        };
        auto pick = [](__m128i a, __m128i b, int even) {  // texels 0 and 2 (even) or 1 and 3 of a and of b
            return even ? _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b),
                                                          _MM_SHUFFLE(2, 0, 2, 0)))
                        : _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b),
                                                          _MM_SHUFFLE(3, 1, 3, 1)));
        };
        // (a * (256 - w) + b * w) >> 8 on sixteen-bit lanes, given w * 128, as for MixAvx2.
        auto mix = [](__m128i a, __m128i b, __m128i w128) {
            const __m128i d = _mm_sub_epi16(b, a);
            return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_add_epi16(d, d), w128));
        };
        // Each of four 32-bit weights spread over its pixel's four channels: pixels 0, 1 and 2, 3.
        auto spread = [](__m128i w, __m128i& lo, __m128i& hi) {
            w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
            lo = _mm_unpacklo_epi32(w, w);
            hi = _mm_unpackhi_epi32(w, w);
        };
        // Where every sample point of the span has its four texels inside the prepared level, the
        // top-left texels' offsets v * pitch + u come from the lanes by one multiply-add of sixteen-bit
        // halves; elsewhere each is clamped.
        const __m128i highHalves = _mm_set1_epi32(static_cast<int>(0xFFFF0000u));
        const __m128i pitchAndOne = _mm_set1_epi32((1 << 16) | pitch);
        alignas(16) int offsets[4];
        for (; x + 4 <= xe; x += 4, fu += 4 * du, fv += 4 * dv, us = _mm_add_epi32(us, stepU),
                                                                vs = _mm_add_epi32(vs, stepV)) {
            const uint32_t *p0, *p1, *p2, *p3;
            if (inside) {
                const __m128i uv = _mm_or_si128(_mm_and_si128(us, highHalves), _mm_srli_epi32(vs, 16));
                _mm_store_si128(reinterpret_cast<__m128i*>(offsets), _mm_madd_epi16(uv, pitchAndOne));
                p0 = px + offsets[0], p1 = px + offsets[1], p2 = px + offsets[2], p3 = px + offsets[3];
            } else {
                p0 = topLeft(fu, fv);
                p1 = topLeft(fu + du, fv + dv);
                p2 = topLeft(fu + 2 * du, fv + 2 * dv);
                p3 = topLeft(fu + 3 * du, fv + 3 * dv);
            }
            const __m128i top01 = pairs(p0, p1), top23 = pairs(p2, p3);
            const __m128i bottom01 = pairs(p0 + pitch, p1 + pitch), bottom23 = pairs(p2 + pitch, p3 + pitch);
            const __m128i any = _mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bottom01, bottom23));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, alphas), zero)) == 0xFFFF) continue;
            const __m128i tl = pick(top01, top23, 1), tr = pick(top01, top23, 0);
            const __m128i bl = pick(bottom01, bottom23, 1), br = pick(bottom01, bottom23, 0);
            __m128i wuLo, wuHi, wvLo, wvHi;
            spread(_mm_and_si128(_mm_srli_epi32(us, 1), weightBits), wuLo, wuHi);
            spread(_mm_and_si128(_mm_srli_epi32(vs, 1), weightBits), wvLo, wvHi);
            auto sample = [&](int half, __m128i wu, __m128i wv) {
                auto widen = [&](__m128i v) {
                    return half == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
                };
                const __m128i top = mix(widen(tl), widen(tr), wu);
                const __m128i bottom = mix(widen(bl), widen(br), wu);
                return _mm_srli_epi16(_mm_mullo_epi16(mix(top, bottom, wv), tintLanes), 8);
            };
            auto* out = reinterpret_cast<__m128i*>(row + x);
            const __m128i dst = _mm_loadu_si128(out);
            auto over = [&](__m128i src, __m128i d) {
                const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)),
                                                      _MM_SHUFFLE(3, 3, 3, 3));
                const __m128i m = _mm_mullo_epi16(d, _mm_sub_epi16(c255, a));
                return _mm_add_epi16(
                    src, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8));
            };
            const __m128i lo = over(sample(0, wuLo, wvLo), _mm_unpacklo_epi8(dst, zero));
            const __m128i hi = over(sample(1, wuHi, wvHi), _mm_unpackhi_epi8(dst, zero));
            _mm_storeu_si128(out, _mm_or_si128(_mm_packus_epi16(lo, hi), alphas));
        }
    }
#else
    (void)vector;
#endif
    for (; x < xe; ++x, fu += du, fv += dv) {
        const uint32_t* at = topLeft(fu, fv);
        if (((at[0] | at[1] | at[pitch] | at[pitch + 1]) >> 24) == 0) continue;
        row[x] = SmoothPixel(row[x], at, pitch, static_cast<uint32_t>((fu >> 8) & 0xFF),
                             static_cast<uint32_t>((fv >> 8) & 0xFF), tints);
    }
}

// One row of an untextured polygon of one colour (channels 0..255, opacity a 0..256): Blend, four pixels
// at a time with SSE2.
void ColourSpan(uint32_t* row, int xs, int xe, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool vector) {
    const uint32_t solid = 0xFF000000u | (r << 16) | (g << 8) | b;
    if (a >= 256) {
        std::fill(row + xs, row + xe, solid);
        return;
    }
    int x = xs;
#if defined(__SSE2__)
    if (vector) {
        // (s * a + d * (256 - a)) >> 8 per channel; both products together stay within sixteen bits.
        const auto s = [&](uint32_t c) { return static_cast<int16_t>(c * a); };
        const __m128i scaled = _mm_setr_epi16(s(b), s(g), s(r), 0, s(b), s(g), s(r), 0);
        const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - a));
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        auto over = [&](__m128i d) {
            return _mm_srli_epi16(_mm_add_epi16(scaled, _mm_mullo_epi16(d, keep)), 8);
        };
        for (; x + 4 <= xe; x += 4) {
            auto* p = reinterpret_cast<__m128i*>(row + x);
            const __m128i d = _mm_loadu_si128(p);
            const __m128i out =
                _mm_packus_epi16(over(_mm_unpacklo_epi8(d, zero)), over(_mm_unpackhi_epi8(d, zero)));
            _mm_storeu_si128(p, _mm_or_si128(out, alphas));
        }
    }
#else
    (void)vector;
#endif
    for (; x < xe; ++x) row[x] = Blend(row[x], r, g, b, a);
}

// A convex polygon (a triangle, or a quad whose colour is one and whose texture coordinates one affine
// map gives) made ready to fill: its rows and columns within the clip, its edges as bounds on each row's
// span, and how its pixels are coloured. Made once, then filled band by band.
struct Polygon {
    enum Kind : uint8_t { kCopy, kSmooth, kColour, kShaded };
    // An edge's bound on a row's span: slope * y + offset.
    struct Bound {
        float slope, offset;
        float At(float y) const { return slope * y + offset; }
    };
    int y0, y1, x0, x1;
    Bound left[4], right[4];
    float flatB[4], flatC[4];  // horizontal edges: the row is inside where B*y + C > 0
    uint8_t lefts, rights, flats;
    Kind kind;
    Tint tint;
    Plane pu, pv, pr, pg, pb, pa;
    float texW, texH;
    int64_t du, dv;
    Sampler tex;        // the level read (prepared for kSmooth); no pixels for untextured
    SmoothSteps steps;  // kSmooth
};

// The rows and columns of the target that the polygon `p[0..n)` may cover within `clip` (a box a pixel
// wider than its corners' on the right and below), into `box`; false when none.
bool BoxOf(ClipBox& box, const ClipBox& clip, const DrawVertex* const* p, int n) {
    float minX = p[0]->position.x, maxX = minX, minY = p[0]->position.y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, p[i]->position.x), maxX = std::max(maxX, p[i]->position.x);
        minY = std::min(minY, p[i]->position.y), maxY = std::max(maxY, p[i]->position.y);
    }
    if (!std::isfinite(minX + maxX + minY + maxY)) return false;
    box.y0 = std::max(clip.y0, RowOf(std::floor(minY), clip));
    box.y1 = std::min(clip.y1, RowOf(std::ceil(maxY) + 1, clip));
    box.x0 = std::max(clip.x0, ColumnOf(std::floor(minX), clip));
    box.x1 = std::min(clip.x1, ColumnOf(std::ceil(maxX) + 1, clip));
    return box.y0 < box.y1 && box.x0 < box.x1;
}

// Sets up the polygon `p[0..n)` within its `box` (from BoxOf) with texture level `tex` (null:
// untextured); false when it covers no pixel. Pixel-centre coverage, with a fill rule that gives a pixel
// on an edge shared by two polygons to exactly one of them. `smooth` gives the prepared level for a
// picture drawn turned or resized.
template <class SmoothLevel>
bool SetUp(Polygon& poly, const ClipBox& box, const Sampler* tex, const DrawVertex* const* p, int n,
           SmoothLevel smooth) {
    poly.x0 = box.x0, poly.y0 = box.y0, poly.x1 = box.x1, poly.y1 = box.y1;
    const DrawVertex* P[4] = {p[0], p[1], p[2], n > 3 ? p[3] : nullptr};
    const Vec2 a0 = P[0]->position, a1 = P[1]->position, a2 = P[2]->position;
    float area = (a1.x - a0.x) * (a2.y - a0.y) - (a2.x - a0.x) * (a1.y - a0.y);
    if (!(area != 0) || !std::isfinite(area)) return false;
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
    poly.lefts = poly.rights = poly.flats = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 s = P[i]->position;
        const Vec2 e = P[(i + 1) % n]->position;
        const float A = s.y - e.y, B = e.x - s.x, C = s.x * e.y - e.x * s.y;
        if (A == 0) {
            poly.flatB[poly.flats] = B;
            poly.flatC[poly.flats++] = C;
            continue;
        }
        const float invA = 1.0f / A;
        (A > 0 ? poly.left[poly.lefts++] : poly.right[poly.rights++]) = {-(B * invA), -(C * invA)};
    }

    const Color c0 = P[0]->color;
    bool flat = true;
    for (int i = 1; i < n; ++i) flat = flat && P[i]->color == c0;
    const Vec2 q0 = P[0]->position, q1 = P[1]->position, q2 = P[2]->position;
    poly.pu = MakePlane(q0, q1, q2, P[0]->uv.x, P[1]->uv.x, P[2]->uv.x, invArea);
    poly.pv = MakePlane(q0, q1, q2, P[0]->uv.y, P[1]->uv.y, P[2]->uv.y, invArea);
    if (!flat) {
        poly.pr = MakePlane(q0, q1, q2, P[0]->color.r, P[1]->color.r, P[2]->color.r, invArea);
        poly.pg = MakePlane(q0, q1, q2, P[0]->color.g, P[1]->color.g, P[2]->color.g, invArea);
        poly.pb = MakePlane(q0, q1, q2, P[0]->color.b, P[1]->color.b, P[2]->color.b, invArea);
        poly.pa = MakePlane(q0, q1, q2, P[0]->color.a, P[1]->color.a, P[2]->color.a, invArea);
    }
    poly.tint = {static_cast<int>(Clamp01(c0.r) * 256), static_cast<int>(Clamp01(c0.g) * 256),
                 static_cast<int>(Clamp01(c0.b) * 256), static_cast<int>(Clamp01(c0.a) * 256)};
    if (flat && poly.tint.a == 0) return false;
    poly.texW = tex ? static_cast<float>(tex->width) : 0;
    poly.texH = tex ? static_cast<float>(tex->height) : 0;
    poly.du = ToFixed(poly.pu.dx * poly.texW);
    poly.dv = ToFixed(poly.pv.dx * poly.texH);
    poly.tex = tex ? *tex : Sampler{};
    if (!flat) {
        poly.kind = Polygon::kShaded;
    } else if (tex == nullptr) {
        poly.kind = Polygon::kColour;
    } else {
        // A picture drawn upright at its own size (within a pixel in 64) copies its texels; turned or
        // resized, it is sampled smoothly.
        const bool oneToOne = std::fabs(poly.pu.dx * poly.texW - 1) < 1.0f / 64 &&
                              std::fabs(poly.pv.dy * poly.texH - 1) < 1.0f / 64 &&
                              std::fabs(poly.pu.dy * poly.texW) < 1.0f / 1024 &&
                              std::fabs(poly.pv.dx * poly.texH) < 1.0f / 1024;
        poly.kind = oneToOne ? Polygon::kCopy : Polygon::kSmooth;
        if (!oneToOne) {
            poly.tex = *smooth();
            poly.steps.Set(poly.du, poly.dv, poly.tint);
        }
    }
    return true;
}

// The span of row `y` of `poly` (pixels xs to xe, exclusive); false when the row has none.
inline bool RowSpan(const Polygon& poly, int y, int& xs, int& xe) {
    // The spans' bounds are never below 0.5 here, so truncation gives their ceilings.
    auto ceilPositive = [](float v) {
        const int t = static_cast<int>(v);
        return t + (static_cast<float>(t) < v ? 1 : 0);
    };
    const float cy = static_cast<float>(y) + 0.5f;
    bool outside = false;
    for (int i = 0; i < poly.flats; ++i) {
        const float rest = poly.flatB[i] * cy + poly.flatC[i];
        outside = outside || rest < 0 || (rest == 0 && poly.flatB[i] < 0);  // ties go to one side only
    }
    if (outside) return false;
    float lo = static_cast<float>(poly.x0) + 0.5f, hi = static_cast<float>(poly.x1) + 0.5f;
    for (int i = 0; i < poly.lefts; ++i) lo = std::max(lo, poly.left[i].At(cy));
    for (int i = 0; i < poly.rights; ++i) hi = std::min(hi, poly.right[i].At(cy));
    if (!(lo < hi)) return false;
    xs = std::max(ceilPositive(lo - 0.5f), poly.x0);
    xe = std::min(ceilPositive(hi - 0.5f), poly.x1);
    return xs < xe;
}

// The row of the target at `y`; the next row's span starts about at xs..xe, so its pixels are asked for
// while this one is drawn.
inline uint32_t* RowFor(SDL_Surface* target, int y, int xs, int xe, int rowsEnd) {
    auto* base = static_cast<uint8_t*>(target->pixels);
    if (y + 1 < rowsEnd) {
        const uint8_t* next = base + (y + 1) * target->pitch;
        for (int x = xs; x < xe; x += 16) __builtin_prefetch(next + x * 4, 1);
    }
    return reinterpret_cast<uint32_t*>(base + y * target->pitch);
}

// The texel coordinates of pixel (xs, y) of a textured polygon, 16.16 fixed point.
inline void TexelsAt(const Polygon& poly, int xs, int y, int64_t& u, int64_t& v) {
    const float cx = static_cast<float>(xs) + 0.5f, cy = static_cast<float>(y) + 0.5f;
    u = ToFixed(poly.pu.At(cx, cy) * poly.texW);
    v = ToFixed(poly.pv.At(cx, cy) * poly.texH);
}

#if defined(RT_RASTER_AVX2)
// The whole part of v, rounded up, for v that the eight lanes hold within ints (the spans' bounds).
RT_AVX2 __m256i CeilAvx2(__m256 v) {
    const __m256i t = _mm256_cvttps_epi32(v);
    // Truncation rounds up negative values already; the compare adds one where it rounded down.
    return _mm256_sub_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(t), v, _CMP_LT_OQ)));
}

// ToFixed on eight lanes, where each result fits an int; `fits` marks the lanes where it does.
RT_AVX2 __m256i ToFixedAvx2(__m256 texels, __m256& fits) {
    const __m256 number = _mm256_cmp_ps(texels, texels, _CMP_ORD_Q);
    const __m256 held =
        _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(texels, _mm256_set1_ps(-1e9f)), _mm256_set1_ps(1e9f)),
                      _mm256_set1_ps(65536.0f));
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), held);
    fits = _mm256_or_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(2147483648.0f), _CMP_LT_OQ),
                        _mm256_cmp_ps(number, number, _CMP_NEQ_UQ));
    return _mm256_and_si256(_mm256_cvttps_epi32(held), _mm256_castps_si256(number));  // NaN reads 0
}

// slope * y + offset on eight lanes of y, as Polygon::Bound::At.
RT_AVX2 __m256 AlongAvx2(float slope, float offset, __m256 y) {
    return _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(slope), y), _mm256_set1_ps(offset));
}
// p.At(x, y) * size on eight lanes, as TexelsAt computes it.
RT_AVX2 __m256 PlaneAvx2(const Plane& p, float size, __m256 x, __m256 y) {
    const __m256 at =
        _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(p.base), _mm256_mul_ps(_mm256_set1_ps(p.dx), x)),
                      _mm256_mul_ps(_mm256_set1_ps(p.dy), y));
    return _mm256_mul_ps(at, _mm256_set1_ps(size));
}

// The spans of eight rows of a polygon from `y` and their first pixels' texel coordinates: RowSpan and
// TexelsAt on eight lanes, the same float operations in the same order, so the very same results.
struct RowBlock {
    alignas(32) int xs[8], xe[8], u[8], v[8];
    uint32_t rows;    // bit k: row y + k has a span
    uint32_t exact;   // bit k: its coordinates fit the lanes (else TexelsAt gives them)
    uint32_t inside;  // bit k: SmoothInside holds for its span, found with a margin (else ask it)
};

// Whether the spans of eight rows, from the coordinates `at` (16.16, not yet shifted by half a texel)
// stepping `step` for `steps` more pixels, keep their sample points' texels within a prepared level of
// `size` texels along this coordinate and its border, with a margin of a sixteenth of a texel: far more
// than the floats' error on coordinates within a level, so a row found within here is within.
RT_AVX2 __m256 WithinAvx2(const int* at, int64_t step, int size, __m256 steps) {
    const __m256 first =
        _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(at))),
                      _mm256_set1_ps(32768.0f));
    const __m256 last = _mm256_add_ps(first, _mm256_mul_ps(_mm256_set1_ps(static_cast<float>(step)), steps));
    const __m256 low = _mm256_set1_ps(-65536.0f + 4096.0f);
    const __m256 high = _mm256_set1_ps(static_cast<float>(size) * 65536.0f - 4096.0f);
    return _mm256_and_ps(_mm256_cmp_ps(_mm256_min_ps(first, last), low, _CMP_GE_OQ),
                         _mm256_cmp_ps(_mm256_max_ps(first, last), high, _CMP_LT_OQ));
}

RT_AVX2 void RowBlockAvx2(const Polygon& poly, int y, RowBlock& out) {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 cy = _mm256_add_ps(
        _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
        half);
    __m256 outside = _mm256_setzero_ps();
    for (int i = 0; i < poly.flats; ++i) {
        const __m256 rest = AlongAvx2(poly.flatB[i], poly.flatC[i], cy);
        outside = _mm256_or_ps(outside, _mm256_cmp_ps(rest, _mm256_setzero_ps(), _CMP_LT_OQ));
        if (poly.flatB[i] < 0)
            outside = _mm256_or_ps(outside, _mm256_cmp_ps(rest, _mm256_setzero_ps(), _CMP_EQ_OQ));
    }
    // As std::max(lo, bound) and std::min(hi, bound): a NaN bound leaves the span as it was.
    __m256 lo = _mm256_set1_ps(static_cast<float>(poly.x0) + 0.5f);
    __m256 hi = _mm256_set1_ps(static_cast<float>(poly.x1) + 0.5f);
    for (int i = 0; i < poly.lefts; ++i)
        lo = _mm256_max_ps(AlongAvx2(poly.left[i].slope, poly.left[i].offset, cy), lo);
    for (int i = 0; i < poly.rights; ++i)
        hi = _mm256_min_ps(AlongAvx2(poly.right[i].slope, poly.right[i].offset, cy), hi);
    const __m256 some = _mm256_andnot_ps(outside, _mm256_cmp_ps(lo, hi, _CMP_LT_OQ));
    const __m256i xs = _mm256_max_epi32(CeilAvx2(_mm256_sub_ps(lo, half)), _mm256_set1_epi32(poly.x0));
    const __m256i xe = _mm256_min_epi32(CeilAvx2(_mm256_sub_ps(hi, half)), _mm256_set1_epi32(poly.x1));
    const __m256i rows = _mm256_and_si256(_mm256_castps_si256(some), _mm256_cmpgt_epi32(xe, xs));
    const __m256 cx = _mm256_add_ps(_mm256_cvtepi32_ps(xs), half);
    __m256 fitsU, fitsV;
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.u),
                       ToFixedAvx2(PlaneAvx2(poly.pu, poly.texW, cx, cy), fitsU));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.v),
                       ToFixedAvx2(PlaneAvx2(poly.pv, poly.texH, cx, cy), fitsV));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.xs), xs);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.xe), xe);
    out.rows = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(rows)));
    out.exact = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_and_ps(fitsU, fitsV)));
    out.inside = 0;
    if (poly.tex.pitch < 32768 && poly.tex.height < 32767) {
        // SmoothInside in floats, with a margin; a row near an edge is asked exactly.
        const __m256 steps =
            _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_sub_epi32(xe, xs), _mm256_set1_epi32(1)));
        const __m256 both = _mm256_and_ps(WithinAvx2(out.u, poly.du, poly.tex.width, steps),
                                          WithinAvx2(out.v, poly.dv, poly.tex.height, steps));
        out.inside = static_cast<uint32_t>(_mm256_movemask_ps(both)) & out.exact;
    }
}

// RowBlockAvx2 and TexelsAt kept out of the AVX-512 loop, whose instruction set would let the compiler
// fuse their multiplies and adds, and so round differently from the other paths.
__attribute__((target("avx2"), noinline)) void RowBlockApartAvx2(const Polygon& poly, int y, RowBlock& out) {
    RowBlockAvx2(poly, y, out);
}
__attribute__((noinline)) void TexelsAtApart(const Polygon& poly, int xs, int y, int64_t& u, int64_t& v) {
    TexelsAt(poly, xs, y, u, v);
}

// The start of a row of a polygon drawn smoothly, for the loops below that walk a polygon's rows with
// its lanes loaded once.
struct SmoothRow {
    uint32_t* pixels;
    int xs, xe;
    int64_t u, v;  // pixel xs's texel coordinates, shifted by half a texel as SmoothSpan does
};

// Rows `y` to y + 7 (those before `rowsEnd`) of `poly`, their spans found together (RowBlockAvx2): a row
// whose span reaches outside the prepared level is drawn here by SmoothSpan; the others, whose sample
// points all have their four texels inside it, are put in `rows` for a vector loop. Returns how many.
RT_AVX2 int SmoothRowBlockAvx2(SDL_Surface* target, const Polygon& poly, int y, int rowsEnd,
                               SmoothRow (&rows)[8]) {
    RowBlock block;
    RowBlockAvx2(poly, y, block);
    int count = 0;
    for (uint32_t left = block.rows & (rowsEnd - y >= 8 ? 0xFFu : (1u << (rowsEnd - y)) - 1); left != 0;
         left &= left - 1) {
        const int k = __builtin_ctz(left);
        SmoothRow& r = rows[count];
        r.xs = block.xs[k], r.xe = block.xe[k];
        r.pixels =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + (y + k) * target->pitch);
        r.u = block.u[k], r.v = block.v[k];
        if ((block.exact >> k & 1) == 0) TexelsAt(poly, r.xs, y + k, r.u, r.v);
        if ((block.inside >> k & 1) != 0 ||
            SmoothInside(r.u - 0x8000, r.v - 0x8000, poly.du, poly.dv, r.xe - r.xs, poly.tex)) {
            r.u -= 0x8000, r.v -= 0x8000;
            ++count;
        } else {
            SmoothSpan(r.pixels, r.xs, r.xe, r.u, r.v, poly.du, poly.dv, poly.steps, poly.tex, true);
        }
    }
    return count;
}

// The rows `y` to `rowsEnd` (exclusive) of a polygon drawn smoothly, eight pixels at a time with AVX2 (the
// polygon's lanes loaded once, its rows' spans found eight rows at a time).
__attribute__((target("avx2"))) void SmoothRowsAvx2(SDL_Surface* target, const Polygon& poly, int y,
                                                    int rowsEnd) {
    const SmoothLanesAvx2 lanes = LoadLanesAvx2(poly.steps, poly.tex);
    SmoothRow rows[8];
    for (; y < rowsEnd; y += 8) {
        const int count = SmoothRowBlockAvx2(target, poly, y, rowsEnd, rows);
        for (int i = 0; i < count; ++i)
            SmoothGroupsAvx2(rows[i].pixels, rows[i].xs, rows[i].xe, target->w, rows[i].u, rows[i].v, lanes);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The sixteen-pixel groups of a polygon's rows, gathered before they are drawn so that no branch depends
// on a row's length: each row's span is cut into groups of sixteen pixels from its first, and what is left
// (1 to 15 pixels) into one or two stretches of up to eight. Stretches are drawn two to a group (lanes 0
// to 7 the first, 8 to 15 the second), so that short rows, and the ends of long ones, share groups
// instead of each leaving most of one idle. All of a polygon's pixels are distinct, so the order does not
// matter. `at` is the first pixel's byte offset in the target, `u`, `v` its coordinates (low bits, shifted
// as in SmoothSpan), `mask` the stretch's pixels (bit k: pixel k).
struct SmoothWork {
    static constexpr int kHeld = 256;  // drawn whenever either list has this many
    alignas(32) int wholeAt[kHeld + 8], wholeU[kHeld + 8], wholeV[kHeld + 8];
    alignas(32) int partAt[kHeld + 17], partMask[kHeld + 17], partU[kHeld + 17], partV[kHeld + 17];
    int wholes = 0, parts = 0;
};

// Draws the groups gathered; an odd last stretch waits for the next unless `all`.
RT_AVX512 void DrawSmoothWorkAvx512(SmoothWork& w, uint8_t* target, const SmoothLanesAvx512& k, bool all) {
    // The target's pixels a few groups ahead are asked for early: each row starts a new line.
    constexpr int kAhead = 6;
    for (int i = 0; i < w.wholes; ++i) {
        _mm_prefetch(reinterpret_cast<const char*>(target + w.wholeAt[std::min(i + kAhead, w.wholes - 1)]),
                     _MM_HINT_T0);
        auto* out = reinterpret_cast<uint32_t*>(target + w.wholeAt[i]);
        __m512i src[2];
        if (SmoothSamplesAvx512<false>(_mm512_add_epi32(_mm512_set1_epi32(w.wholeU[i]), k.u),
                                       _mm512_add_epi32(_mm512_set1_epi32(w.wholeV[i]), k.v), 0xFFFF, k, src))
            _mm512_storeu_si512(out, OverTargetAvx512(src, _mm512_loadu_si512(out), k));
    }
    w.wholes = 0;
    if (all && w.parts % 2 != 0) {  // the last stretch alone, beside one of no pixels
        const int last = w.parts - 1;
        w.partAt[w.parts] = w.partAt[last], w.partU[w.parts] = w.partU[last],
        w.partV[w.parts] = w.partV[last];
        w.partMask[w.parts++] = 0;
    }
    const __m512i halves = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    int i = 0;
    for (; i + 1 < w.parts; i += 2) {
        const int ahead = std::min(i + 2 * kAhead, (w.parts - 2) & ~1);
        _mm_prefetch(reinterpret_cast<const char*>(target + w.partAt[ahead]), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(target + w.partAt[ahead + 1]), _MM_HINT_T0);
        // The pair's coordinates, the first in the lower eight lanes and the second in the upper.
        const __m512i us = _mm512_permutexvar_epi32(
            halves, _mm512_castsi128_si512(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.partU + i))));
        const __m512i vs = _mm512_permutexvar_epi32(
            halves, _mm512_castsi128_si512(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.partV + i))));
        auto* first = reinterpret_cast<uint32_t*>(target + w.partAt[i]);
        auto* second = reinterpret_cast<uint32_t*>(target + w.partAt[i + 1]);
        const auto firstMask = static_cast<__mmask8>(w.partMask[i]),
                   secondMask = static_cast<__mmask8>(w.partMask[i + 1]);
        __m512i src[2];
        if (!SmoothSamplesAvx512<true>(_mm512_add_epi32(us, k.u8), _mm512_add_epi32(vs, k.v8),
                                       static_cast<__mmask16>(firstMask | secondMask << 8), k, src))
            continue;
        // The first stretch is the lower half of the sixteen pixels, the second the upper.
        const __m512i dst =
            _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_maskz_loadu_epi32(firstMask, first)),
                               _mm256_maskz_loadu_epi32(secondMask, second), 1);
        const __m512i result = OverTargetAvx512(src, dst, k);
        _mm256_mask_storeu_epi32(first, firstMask, _mm512_castsi512_si256(result));
        _mm256_mask_storeu_epi32(second, secondMask, _mm512_extracti64x4_epi64(result, 1));
    }
    if (i < w.parts) {
        w.partAt[0] = w.partAt[i], w.partMask[0] = w.partMask[i], w.partU[0] = w.partU[i],
        w.partV[0] = w.partV[i];
        w.parts = 1;
    } else {
        w.parts = 0;
    }
}

// Gathers the groups of one row: `n` pixels from byte offset `at`, the first's coordinates `u`, `v`.
RT_AVX512 void AddSmoothRowAvx512(SmoothWork& w, uint8_t* target, int at, int n, uint32_t u, uint32_t v,
                                  const Polygon& poly, const SmoothLanesAvx512& k) {
    const auto du = static_cast<uint32_t>(poly.steps.u[1]), dv = static_cast<uint32_t>(poly.steps.v[1]);
    for (; n >= 16; n -= 16, at += 64, u += 16 * du, v += 16 * dv) {
        if (w.wholes == SmoothWork::kHeld) DrawSmoothWorkAvx512(w, target, k, false);
        w.wholeAt[w.wholes] = at, w.wholeU[w.wholes] = static_cast<int>(u),
        w.wholeV[w.wholes++] = static_cast<int>(v);
    }
    for (; n > 0; n -= 8, at += 32, u += 8 * du, v += 8 * dv) {
        if (w.parts >= SmoothWork::kHeld) DrawSmoothWorkAvx512(w, target, k, false);
        w.partAt[w.parts] = at, w.partMask[w.parts] = (1 << std::min(n, 8)) - 1;
        w.partU[w.parts] = static_cast<int>(u), w.partV[w.parts++] = static_cast<int>(v);
    }
}

// Stores the lanes of `lanes` that `m` marks, in order, at `to` (and eight lanes' worth after it).
RT_AVX512 void AppendLanes(int* to, __mmask8 m, __m256i lanes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_maskz_compress_epi32(m, lanes));
}

// The rows `y` to `rowsEnd` (exclusive) of a polygon drawn smoothly, sixteen pixels at a time with
// AVX-512 (see above for the warnings): eight rows' spans found together (RowBlockAvx2) and cut into
// groups and stretches together. A row whose span is near the edge of the prepared level is asked
// exactly whether it is inside (SmoothInside), and drawn by SmoothSpan if not.
RT_AVX512_TARGET void SmoothRowsAvx512(SDL_Surface* target, const Polygon& poly, int y, int rowsEnd) {
    const SmoothLanesAvx512 k = LoadLanesAvx512(poly.steps, poly.tex);
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    // Byte offsets in the target are ints: a larger target is drawn eight pixels at a time.
    if (static_cast<int64_t>(target->h) * target->pitch > std::numeric_limits<int>::max()) {
        SmoothRowsAvx2(target, poly, y, rowsEnd);
        return;
    }
    const auto du = static_cast<uint32_t>(poly.steps.u[1]), dv = static_cast<uint32_t>(poly.steps.v[1]);
    const __m256i eight = _mm256_set1_epi32(8), sixteen = _mm256_set1_epi32(16);
    SmoothWork w;
    for (; y < rowsEnd; y += 8) {
        RowBlock block;
        RowBlockApartAvx2(poly, y, block);
        const uint32_t rows = block.rows & (rowsEnd - y >= 8 ? 0xFFu : (1u << (rowsEnd - y)) - 1);
        const auto fast = static_cast<__mmask8>(rows & block.inside);
        for (uint32_t slow = rows & ~block.inside; slow != 0; slow &= slow - 1) {
            const int r = __builtin_ctz(slow);
            int64_t u = block.u[r], v = block.v[r];
            const int xs = block.xs[r], xe = block.xe[r];
            if ((block.exact >> r & 1) == 0) TexelsAtApart(poly, xs, y + r, u, v);
            uint8_t* row = pixels + (y + r) * target->pitch;
            if (SmoothInside(u - 0x8000, v - 0x8000, poly.du, poly.dv, xe - xs, poly.tex))
                AddSmoothRowAvx512(w, pixels, static_cast<int>(row + 4 * xs - pixels), xe - xs,
                                   static_cast<uint32_t>(u - 0x8000), static_cast<uint32_t>(v - 0x8000), poly,
                                   k);
            else
                SmoothSpan(reinterpret_cast<uint32_t*>(row), xs, xe, u, v, poly.du, poly.dv, poly.steps,
                           poly.tex, true);
        }
        if (fast == 0) continue;
        if (w.parts > SmoothWork::kHeld - 16) DrawSmoothWorkAvx512(w, pixels, k, false);
        // The eight rows' first pixels: their byte offsets, coordinates and lengths.
        const __m256i xs = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.xs));
        const __m256i n = _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(block.xe)), xs);
        __m256i at = _mm256_add_epi32(
            _mm256_mullo_epi32(
                _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                _mm256_set1_epi32(target->pitch)),
            _mm256_slli_epi32(xs, 2));
        const __m256i half = _mm256_set1_epi32(0x8000);
        __m256i u = _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(block.u)), half);
        __m256i v = _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(block.v)), half);
        // The rows' groups of sixteen, a round for each the longest row has.
        const __m256i groups = _mm256_srli_epi32(n, 4);
        const __m256i stepAt = _mm256_set1_epi32(64), stepU = _mm256_set1_epi32(static_cast<int>(16 * du)),
                      stepV = _mm256_set1_epi32(static_cast<int>(16 * dv));
        __m256i round = _mm256_setzero_si256();
        for (__mmask8 m = fast & _mm256_cmpgt_epi32_mask(groups, round); m != 0;
             m = fast & _mm256_cmpgt_epi32_mask(groups, round)) {
            if (w.wholes > SmoothWork::kHeld - 8) DrawSmoothWorkAvx512(w, pixels, k, false);
            AppendLanes(w.wholeAt + w.wholes, m, at);
            AppendLanes(w.wholeU + w.wholes, m, u);
            AppendLanes(w.wholeV + w.wholes, m, v);
            w.wholes += __builtin_popcount(m);
            at = _mm256_add_epi32(at, stepAt), u = _mm256_add_epi32(u, stepU), v = _mm256_add_epi32(v, stepV);
            round = _mm256_add_epi32(round, _mm256_set1_epi32(1));
        }
        // What is left of each row, from its first pixel after its groups: one stretch of up to eight, and a
        // second where more than eight are left.
        const __m256i done = _mm256_andnot_si256(_mm256_set1_epi32(15), n);
        const __m256i left = _mm256_and_si256(n, _mm256_set1_epi32(15));
        at = _mm256_add_epi32(_mm256_sub_epi32(at, _mm256_slli_epi32(_mm256_mullo_epi32(round, sixteen), 2)),
                              _mm256_slli_epi32(done, 2));
        u = _mm256_add_epi32(_mm256_sub_epi32(u, _mm256_mullo_epi32(round, stepU)),
                             _mm256_mullo_epi32(done, _mm256_set1_epi32(static_cast<int>(du))));
        v = _mm256_add_epi32(_mm256_sub_epi32(v, _mm256_mullo_epi32(round, stepV)),
                             _mm256_mullo_epi32(done, _mm256_set1_epi32(static_cast<int>(dv))));
        const __m256i ones = _mm256_set1_epi32(1);
        const __mmask8 first = fast & _mm256_cmpgt_epi32_mask(left, _mm256_setzero_si256());
        AppendLanes(w.partAt + w.parts, first, at);
        AppendLanes(w.partMask + w.parts, first,
                    _mm256_sub_epi32(_mm256_sllv_epi32(ones, _mm256_min_epi32(left, eight)), ones));
        AppendLanes(w.partU + w.parts, first, u);
        AppendLanes(w.partV + w.parts, first, v);
        w.parts += __builtin_popcount(first);
        const __mmask8 second = fast & _mm256_cmpgt_epi32_mask(left, eight);
        AppendLanes(w.partAt + w.parts, second, _mm256_add_epi32(at, _mm256_set1_epi32(32)));
        AppendLanes(w.partMask + w.parts, second,
                    _mm256_sub_epi32(_mm256_sllv_epi32(ones, _mm256_sub_epi32(left, eight)), ones));
        AppendLanes(w.partU + w.parts, second,
                    _mm256_add_epi32(u, _mm256_set1_epi32(static_cast<int>(8 * du))));
        AppendLanes(w.partV + w.parts, second,
                    _mm256_add_epi32(v, _mm256_set1_epi32(static_cast<int>(8 * dv))));
        w.parts += __builtin_popcount(second);
    }
    DrawSmoothWorkAvx512(w, pixels, k, true);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

#if defined(RT_RASTER_AVX2)
// The wider copy paths: TexturedSpan's arithmetic on eight pixels at a time (AVX2) or sixteen (AVX-512),
// for a span whose texels all lie inside the picture (CopyInside) in a picture whose coordinates fit
// 32-bit lanes; other spans take TexturedSpan. A group whose texels are all opaque, at a white tint, is
// the texels themselves in the target's channel order (CopyPixel gives exactly that), so it is written
// without blending; other groups are tinted and blended as CopyPixel, and their transparent texels leave
// the target as it was.
inline bool CopyLanesFit(const Sampler& tex) {
    return tex.pitch < 32768 && tex.height < 32768;
}

inline bool WhiteTint(Tint tint) {
    return tint.r == 256 && tint.g == 256 && tint.b == 256 && tint.a == 256;
}

// A tint's channels in the target's order (B, G, R, A) for two pixels of sixteen-bit lanes.
inline __m128i CopyTintLanes(Tint tint) {
    const auto r = static_cast<int16_t>(tint.r), g = static_cast<int16_t>(tint.g),
               b = static_cast<int16_t>(tint.b), a = static_cast<int16_t>(tint.a);
    return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}

// Swaps bytes 0 and 2 of each pixel: texels R, G, B, A in memory to the target's B, G, R, A.
constexpr int8_t kTexelToTarget[16] = {2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15};

// CopyPixel on sixteen-bit lanes: `texels` already in the target's order, `tints` likewise.
RT_AVX2 __m256i CopyBlendAvx2(__m256i texels, __m256i dst, __m256i tints) {
    const __m256i src = _mm256_srli_epi16(_mm256_mullo_epi16(texels, tints), 8);
    const __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i sum = _mm256_add_epi16(
        _mm256_mullo_epi16(src, a), _mm256_mullo_epi16(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(1)), _mm256_srli_epi16(sum, 8)), 8);
}

__attribute__((target("avx2"))) void CopySpanAvx2(uint32_t* row, int x, int xe, int rowEnd, int64_t fu,
                                                  int64_t fv, int64_t du, int64_t dv, const Sampler& tex,
                                                  Tint tint) {
    const bool contiguous = du == 65536 && dv == 0;
    const bool white = WhiteTint(tint);
    const uint32_t* px = tex.pixels;
    const uint32_t* from = px + (fv >> 16) * tex.pitch + (fu >> 16);  // the span's texels when contiguous
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(LowBits(fu)),
                                  _mm256_mullo_epi32(_mm256_set1_epi32(LowBits(du)), lanes));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(LowBits(fv)),
                                  _mm256_mullo_epi32(_mm256_set1_epi32(LowBits(dv)), lanes));
    const __m256i stepU = _mm256_set1_epi32(LowBits(8 * du)), stepV = _mm256_set1_epi32(LowBits(8 * dv));
    const __m256i pitches = _mm256_set1_epi32(tex.pitch);
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i order =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kTexelToTarget)));
    const __m256i tints = _mm256_broadcastsi128_si256(CopyTintLanes(tint));
    for (int k = 0; x < xe;
         x += 8, k += 8, us = _mm256_add_epi32(us, stepU), vs = _mm256_add_epi32(vs, stepV)) {
        const bool whole = x + 8 <= xe;
        const __m256i active = _mm256_cmpgt_epi32(_mm256_set1_epi32(xe - x), lanes);
        __m256i t;
        if (contiguous) {
            t = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k))
                      : _mm256_maskload_epi32(reinterpret_cast<const int*>(from + k), active);
        } else {
            const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vs, 16), pitches),
                                                     _mm256_srli_epi32(us, 16));
            t = _mm256_mask_i32gather_epi32(zero, reinterpret_cast<const int*>(px), offsets, active, 4);
        }
        const __m256i alpha = _mm256_and_si256(t, alphas);
        const __m256i shown = _mm256_andnot_si256(_mm256_cmpeq_epi32(alpha, zero), active);
        if (_mm256_testz_si256(shown, shown)) continue;
        t = _mm256_shuffle_epi8(t, order);
        auto* out = reinterpret_cast<int*>(row + x);
        const bool masked = x + 8 > rowEnd;
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, alphas);
        if (white && whole && _mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), t);
            continue;
        }
        const __m256i dst = masked ? _mm256_maskload_epi32(out, active)
                                   : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        __m256i result;
        if (white &&
            _mm256_testz_si256(_mm256_andnot_si256(opaque, shown), _mm256_andnot_si256(opaque, shown))) {
            result = t;  // every texel shown is opaque
        } else {
            const __m256i lo =
                CopyBlendAvx2(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(dst, zero), tints);
            const __m256i hi =
                CopyBlendAvx2(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(dst, zero), tints);
            result = _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphas);
        }
        result = _mm256_blendv_epi8(dst, result, shown);
        if (masked)
            _mm256_maskstore_epi32(out, active, result);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// CopyBlendAvx2 on twice the lanes; each pixel's opacity picked from its lanes by `alphaWords`.
RT_AVX512 __m512i CopyBlendAvx512(__m512i texels, __m512i dst, __m512i tints, __m512i alphaWords) {
    const __m512i src = _mm512_srli_epi16(_mm512_mullo_epi16(texels, tints), 8);
    const __m512i a = _mm512_shuffle_epi8(src, alphaWords);
    const __m512i sum = _mm512_add_epi16(
        _mm512_mullo_epi16(src, a), _mm512_mullo_epi16(dst, _mm512_sub_epi16(_mm512_set1_epi16(255), a)));
    return _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(1)), _mm512_srli_epi16(sum, 8)), 8);
}

RT_AVX512_TARGET void CopySpanAvx512(uint32_t* row, int x, int xe, int64_t fu, int64_t fv, int64_t du,
                                     int64_t dv, const Sampler& tex, Tint tint) {
    const bool contiguous = du == 65536 && dv == 0;
    const bool white = WhiteTint(tint);
    const uint32_t* px = tex.pixels;
    const uint32_t* from = px + (fv >> 16) * tex.pitch + (fu >> 16);  // the span's texels when contiguous
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i us = _mm512_add_epi32(_mm512_set1_epi32(LowBits(fu)),
                                  _mm512_mullo_epi32(_mm512_set1_epi32(LowBits(du)), lanes));
    __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(LowBits(fv)),
                                  _mm512_mullo_epi32(_mm512_set1_epi32(LowBits(dv)), lanes));
    const __m512i stepU = _mm512_set1_epi32(LowBits(16 * du)), stepV = _mm512_set1_epi32(LowBits(16 * dv));
    const __m512i pitches = _mm512_set1_epi32(tex.pitch);
    const __m512i alphas = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i order =
        _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kTexelToTarget)));
    const __m512i alphaWords =
        _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const __m512i tints = _mm512_broadcast_i32x4(CopyTintLanes(tint));
    for (int k = 0; x < xe;
         x += 16, k += 16, us = _mm512_add_epi32(us, stepU), vs = _mm512_add_epi32(vs, stepV)) {
        const int left = xe - x;
        const __mmask16 active = left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1);
        __m512i t;
        if (contiguous) {
            t = _mm512_maskz_loadu_epi32(active, from + k);
        } else {
            const __m512i offsets = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srli_epi32(vs, 16), pitches),
                                                     _mm512_srli_epi32(us, 16));
            t = _mm512_mask_i32gather_epi32(zero, active, offsets, px, 4);
        }
        const __mmask16 shown = _mm512_test_epi32_mask(t, alphas);
        if (shown == 0) continue;
        t = _mm512_shuffle_epi8(t, order);
        uint32_t* out = row + x;
        const __mmask16 opaque = _mm512_cmpeq_epi32_mask(_mm512_and_si512(t, alphas), alphas);
        if (white && opaque == shown) {
            _mm512_mask_storeu_epi32(out, shown, t);
            continue;
        }
        const __m512i dst = _mm512_maskz_loadu_epi32(shown, out);
        const __m512i lo = CopyBlendAvx512(_mm512_unpacklo_epi8(t, zero), _mm512_unpacklo_epi8(dst, zero),
                                           tints, alphaWords);
        const __m512i hi = CopyBlendAvx512(_mm512_unpackhi_epi8(t, zero), _mm512_unpackhi_epi8(dst, zero),
                                           tints, alphaWords);
        _mm512_mask_storeu_epi32(out, shown, _mm512_or_si512(_mm512_packus_epi16(lo, hi), alphas));
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Fills the rows of `poly` from `top` to `bottom` (exclusive).
void Fill(SDL_Surface* target, const Polygon& poly, int top, int bottom, RasterPath path) {
    const bool vector = path != RasterPath::kReference;
    const Sampler* tex = poly.tex.pixels ? &poly.tex : nullptr;
    const Tint tint = poly.tint;
    const int rowsEnd = std::min(bottom, poly.y1);
    if (std::max(top, poly.y0) >= rowsEnd) return;
#if defined(RT_RASTER_AVX2)
    if (poly.kind == Polygon::kSmooth && path == RasterPath::kAvx512 && poly.tex.rowPairs != nullptr) {
        SmoothRowsAvx512(target, poly, std::max(top, poly.y0), rowsEnd);
        return;
    }
    if (poly.kind == Polygon::kSmooth && (path == RasterPath::kAvx2 || path == RasterPath::kAvx512)) {
        SmoothRowsAvx2(target, poly, std::max(top, poly.y0), rowsEnd);
        return;
    }
#endif
    for (int y = std::max(top, poly.y0); y < rowsEnd; ++y) {
        int xs, xe;
        if (!RowSpan(poly, y, xs, xe)) continue;
        uint32_t* row = RowFor(target, y, xs, xe, rowsEnd);
        const float cy = static_cast<float>(y) + 0.5f;
        switch (poly.kind) {
            case Polygon::kCopy:
            case Polygon::kSmooth: {
                // Texel coordinates in 16.16 fixed point, stepped along the row.
                int64_t u, v;
                TexelsAt(poly, xs, y, u, v);
                if (poly.kind == Polygon::kCopy) {
#if defined(RT_RASTER_AVX2)
                    if ((path == RasterPath::kAvx2 || path == RasterPath::kAvx512) && CopyLanesFit(*tex) &&
                        CopyInside(u, v, poly.du, poly.dv, xe - xs, *tex)) {
                        if (path == RasterPath::kAvx512)
                            CopySpanAvx512(row, xs, xe, u, v, poly.du, poly.dv, *tex, tint);
                        else
                            CopySpanAvx2(row, xs, xe, target->w, u, v, poly.du, poly.dv, *tex, tint);
                        break;
                    }
#endif
                    TexturedSpan(row, xs, xe, target->w, u, v, poly.du, poly.dv, *tex, tint, vector);
                } else
                    SmoothSpan(row, xs, xe, u, v, poly.du, poly.dv, poly.steps, *tex, vector);
                break;
            }
            case Polygon::kColour:
                ColourSpan(row, xs, xe, static_cast<uint32_t>(std::min(tint.r, 255)),
                           static_cast<uint32_t>(std::min(tint.g, 255)),
                           static_cast<uint32_t>(std::min(tint.b, 255)), static_cast<uint32_t>(tint.a),
                           vector);
                break;
            case Polygon::kShaded:
                for (int x = xs; x < xe; ++x) {
                    const float px = static_cast<float>(x) + 0.5f;
                    float r = Clamp01(poly.pr.At(px, cy)), g = Clamp01(poly.pg.At(px, cy)),
                          b = Clamp01(poly.pb.At(px, cy)), a = Clamp01(poly.pa.At(px, cy));
                    if (tex != nullptr) {
                        const int tu = TexelIndex(poly.pu.At(px, cy) * poly.texW, tex->width);
                        const int tv = TexelIndex(poly.pv.At(px, cy) * poly.texH, tex->height);
                        const uint32_t t = tex->pixels[tv * tex->pitch + tu];
                        r *= static_cast<float>(t & 0xFF) / 255.0f;
                        g *= static_cast<float>((t >> 8) & 0xFF) / 255.0f;
                        b *= static_cast<float>((t >> 16) & 0xFF) / 255.0f;
                        a *= static_cast<float>((t >> 24) & 0xFF) / 255.0f;
                    }
                    const auto ia = static_cast<uint32_t>(a * 256.0f);
                    if (ia == 0) continue;
                    row[x] = Blend(row[x], static_cast<uint32_t>(r * 255.0f),
                                   static_cast<uint32_t>(g * 255.0f), static_cast<uint32_t>(b * 255.0f), ia);
                }
                break;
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
        Finish(Start(count, job, helpers), job, count);
    }
    // Run in three steps: the helpers start on `job` while the caller does something else, more may be
    // asked to join, and then the caller works too and returns when every index is done.
    uint32_t Start(int count, const std::function<void(int)>& job, int helpers) {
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
        return generation;
    }
    void Enlist(int more) {
        if (more <= 0) return;
        {
            std::lock_guard lock(mutex_);
            tickets_ += more;
        }
        for (int i = 0; i < more; ++i) wake_.notify_one();
    }
    void Finish(uint32_t generation, const std::function<void(int)>& job, int count) {
        Work(generation, job, count);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_.load() == 0; });
        job_ = nullptr;
        tickets_ = 0;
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

// The path that draws for `asked`: the fastest for kFast, and a path the processor or the build lacks
// falls to the next one down. The vector flags are ignored where the build does not target SSE2.
RasterPath Available(RasterPath asked) {
#if defined(RT_RASTER_AVX2)
    if (asked == RasterPath::kFast) asked = RasterPath::kAvx512;
    if (asked == RasterPath::kAvx512 && !HasAvx512()) asked = RasterPath::kAvx2;
    if (asked == RasterPath::kAvx2 && !HasAvx2()) asked = RasterPath::kSse2;
    return asked;
#else
    return asked == RasterPath::kReference ? asked : RasterPath::kSse2;
#endif
}

// What a run of commands draws with.
constexpr int kMaxLevels = PreparedTextures::kMaxLevels;

struct Run {
    ClipBox clip;
    Sampler samplers[kMaxLevels];  // the texture and its smaller levels
    int levels;
    bool textured;
    const std::shared_ptr<Texture>* texture;  // the command's, for its prepared levels
    const Sampler* smooth[kMaxLevels];        // its prepared levels, looked up once a frame when first read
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

// Bands of rows are handed to the threads one at a time: about this many per thread, so that a thread
// finishing early takes more; each at least kMinBandRows tall, so a small polygon is met in few bands.
constexpr int kBandsPerThread = 12;
constexpr int kMinBandRows = 16;
// A frame's work is counted in pixels of a picture drawn turned (blended smoothly) on the path that draws
// it; what the other kinds of pixel, a polygon's setup beyond its pixels and a cleared pixel cost against
// one of those there. Measured on one core by
//   taskset -c 4 build/release/bench/bench_render --benchmark_filter=BM_PolygonWeights
// (each the time of one kind of frame over that of the same area of turned pictures, in the same run), in
// six runs over an hour on a shared machine (the shrunk pixels in five, the copies in five within a quarter
// of an hour), some loaded and some quiet; about
// the middle of each range. Pixels that read much memory (copied from backgrounds of the target's size, or
// shrunk from larger pictures) cost relatively more on a loaded machine. Copied pixels at a white tint
// (copyWhite) are mostly written as they are on the wider paths (opaque texels) or passed over
// (transparent ones), the translucent texels of a picture's edges blended but counted so all the same;
// tinted or translucent, they are blended. SSE2 and the reference blend them all.
struct Weights {
    double copy, copyWhite, solid, blend, shaded, polygon, clear;
    double shrunk;  // a turned pixel's more for each texel a pixel beyond one
};

const Weights& WeightsOf(RasterPath path) {
    // AVX-512: copy 0.54-0.84 (white 0.35-0.49), opaque colour 0.126-0.146, translucent 0.19-0.26,
    // shaded 2.8-4.3, a polygon 228-324, a cleared pixel 0.12-0.17, shrunk to 2.25 texels a pixel 1.80-2.04
    // (so 0.72 a texel). AVX2: 0.28-0.39 (0.15-0.27), 0.10-0.19, 0.126-0.17, 1.85-2.6, 129-173,
    // 0.075-0.11, 1.18-1.27. SSE2: 0.41-0.59, 0.059-0.076, 0.084-0.122, 1.30-1.74, 105-129,
    // 0.057-0.086, 1.16-1.19. The reference: 0.40-0.48, 0.016-0.022, 0.042-0.050, 0.33-0.46, 22-29,
    // 0.015-0.021, 1.05-1.16.
    static constexpr Weights kAvx512{0.62, 0.4, 0.14, 0.22, 3.5, 270, 0.15, 0.72};
    static constexpr Weights kAvx2{0.31, 0.19, 0.14, 0.15, 2.2, 150, 0.09, 0.18};
    static constexpr Weights kSse2{0.5, 0.5, 0.067, 0.1, 1.5, 117, 0.07, 0.14};
    static constexpr Weights kReference{0.45, 0.45, 0.019, 0.046, 0.4, 25, 0.017, 0.1};
    switch (path) {
        case RasterPath::kAvx512:
            return kAvx512;
        case RasterPath::kAvx2:
            return kAvx2;
        case RasterPath::kSse2:
            return kSse2;
        default:
            return kReference;
    }
}

// A polygon found in the list, to be set up: its corners (into the list's vertices), its box, its run and
// the level of the run's texture that it reads.
struct Piece {
    uint32_t v[4];
    ClipBox box;
    uint32_t run;
    uint8_t corners, level;
    int firstBand, lastBand;  // the bands its rows reach
};

// The work of a polygon within `box` (from BoxOf) reading `level` of its run's texture: the pixels it may
// cover there (its area, `twiceArea` halved for a triangle, at most its box) at the weight of the way SetUp
// will fill them, and its setup. As SetUp decides: colours that differ across the corners are shaded; one
// colour untextured is filled, opaque or blended; a picture drawn upright at the size of the level read
// is copied, and one turned or resized is drawn smoothly.
double PolygonWork(const Weights& w, const Run& run, const DrawVertex* const* p, int corners, int level,
                   float twiceArea, const ClipBox& box) {
    const DrawVertex &a = *p[0], &b = *p[1], &c = *p[2];
    const double pixels = std::min(static_cast<double>(box.x1 - box.x0) * (box.y1 - box.y0),
                                   static_cast<double>(corners > 3 ? twiceArea : twiceArea * 0.5f));
    if (!(pixels > 0)) return w.polygon;
    double weight = 1;
    if (!(a.color == b.color && a.color == c.color && (corners == 3 || a.color == p[3]->color))) {
        weight = w.shaded;
    } else if (!run.textured) {
        weight = Clamp01(a.color.a) >= 1 ? w.solid : w.blend;
    } else {
        // The texture coordinates' steps along x and y in texels, as SetUp's planes give them.
        const Vec2 e1 = b.position - a.position, e2 = c.position - a.position;
        const Vec2 t1 = b.uv - a.uv, t2 = c.uv - a.uv;
        const float inv = 1.0f / (e1.x * e2.y - e2.x * e1.y);
        const float width = static_cast<float>(run.samplers[level].width);
        const float height = static_cast<float>(run.samplers[level].height);
        const float dudx = (t1.x * e2.y - t2.x * e1.y) * inv * width,
                    dudy = (t2.x * e1.x - t1.x * e2.x) * inv * width;
        const float dvdx = (t1.y * e2.y - t2.y * e1.y) * inv * height,
                    dvdy = (t2.y * e1.x - t1.y * e2.x) * inv * height;
        if (std::fabs(dudx - 1) < 1.0f / 64 && std::fabs(dvdy - 1) < 1.0f / 64 &&
            std::fabs(dudy) < 1.0f / 1024 && std::fabs(dvdx) < 1.0f / 1024) {
            const bool white = Clamp01(a.color.r) >= 1 && Clamp01(a.color.g) >= 1 &&
                               Clamp01(a.color.b) >= 1 && Clamp01(a.color.a) >= 1;
            weight = white ? w.copyWhite : w.copy;
        } else {
            // Texels a pixel beyond one (up to four, past which a smaller level is read) cost reads.
            const float texels = std::fabs(dudx * dvdy - dudy * dvdx);
            weight += w.shrunk * std::clamp(texels - 1.0f, 0.0f, 3.0f);
        }
    }
    return pixels * weight + w.polygon;
}

// Polygons are set up this many at a time, by whichever thread takes them.
constexpr uint32_t kSetUpChunk = 128;

struct Scratch {
    std::vector<Run> runs;
    std::vector<Polygon> polygons;
    std::vector<Piece> pieces;
    std::vector<std::pair<uint32_t, uint32_t>> searched;  // a command, and the run it draws in
    std::vector<uint32_t> bandStart, binned, fill;
};

// A short wait in a spin loop.
inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace

double PixelsPerMillisecond(RasterPath path) {
    // The turned pixels one core draws in a millisecond, as BM_PolygonWeights prints them (above), in nine
    // runs over an hour on a shared machine: AVX-512 493K-820K, AVX2 318K-484K, SSE2 206K-302K, the
    // reference 53K-77K; about the middle of each range. (The frame of 500 turned sprites, BM_OneCoreWork,
    // counts more work than it costs: its pictures are transparent outside a disc, and transparent texels
    // are passed over, where the count takes every pixel as drawn.)
    switch (Available(path)) {
        case RasterPath::kAvx512:
            return 650000;
        case RasterPath::kAvx2:
            return 400000;
        case RasterPath::kSse2:
            return 250000;
        default:
            return 65000;
    }
}

RenderStats RasterizeDrawList(SDL_Surface* target, const DrawList& list, bool batched,
                              std::optional<uint32_t> clearTo, RasterPath path) {
    RenderStats stats;
    if (target == nullptr || target->format->format != SDL_PIXELFORMAT_ARGB8888) return stats;
    path = Available(path);
    const auto& commands = list.Commands();
    const std::vector<DrawVertex>& vertices = list.Vertices();
    const std::vector<uint32_t>& indices = list.Indices();
    // Reused from frame to frame by the thread that draws; the band workers read them through these
    // references (a thread-local named inside the band job would be the worker's own, empty one).
    static thread_local Scratch scratch;
    std::vector<Run>& runs = scratch.runs;
    std::vector<Polygon>& polygons = scratch.polygons;
    std::vector<Piece>& pieces = scratch.pieces;
    std::vector<uint32_t>& bandStart = scratch.bandStart;
    std::vector<uint32_t>& binned = scratch.binned;
    std::vector<uint32_t>& fill = scratch.fill;
    PreparedTextures& prepared = PreparedTextures::ThisThread();
    prepared.Prune();
    runs.clear();
    // The runs, and the commands to search with the run each draws in: every triangle they hold may give
    // a polygon.
    std::vector<std::pair<uint32_t, uint32_t>>& searched = scratch.searched;
    searched.clear();
    uint32_t triangles = 0;
    for (size_t i = 0; i < commands.size();) {
        const DrawList::Command& first = commands[i];
        size_t j = i + 1;
        if (batched) {
            while (j < commands.size() && commands[j].texture == first.texture &&
                   commands[j].clip == first.clip)
                ++j;
        }
        Run run{{0, 0, target->w, target->h}, {}, 0, false, &first.texture, {}};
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
            const uint32_t count = commands[k].indexCount / 3;
            stats.triangles += static_cast<int>(count);
            if (run.clip.x0 >= run.clip.x1 || run.clip.y0 >= run.clip.y1 || count == 0) continue;
            searched.emplace_back(static_cast<uint32_t>(k), runIndex);
            triangles += count;
        }
        i = j;
    }

    // The bands, and how many threads draw them, once the whole frame's work is known.
    int threads = 1, bandRows = 0, bandCount = 0;
    uint32_t used = 0;  // polygons found this frame: the first of `polygons` and `pieces`
    // Each band's polygons, in drawing order.
    auto bin = [&] {
        bandStart.assign(static_cast<size_t>(bandCount) + 1, 0);
        for (uint32_t p = 0; p < used; ++p) {
            Piece& piece = pieces[p];
            piece.firstBand = piece.box.y0 / bandRows;
            piece.lastBand = (piece.box.y1 - 1) / bandRows;
            for (int b = piece.firstBand; b <= piece.lastBand; ++b) ++bandStart[static_cast<size_t>(b) + 1];
        }
        for (int b = 0; b < bandCount; ++b)
            bandStart[static_cast<size_t>(b) + 1] += bandStart[static_cast<size_t>(b)];
        binned.resize(bandStart.back());
        fill.assign(bandStart.begin(), bandStart.end() - 1);
        for (uint32_t p = 0; p < used; ++p) {
            for (int b = pieces[p].firstBand; b <= pieces[p].lastBand; ++b)
                binned[fill[static_cast<size_t>(b)]++] = p;
        }
    };

    // The prepared level of a run's texture for the smooth path, looked up by the first polygon that
    // needs it; the threads setting up polygons share the lookup, which uses this thread's table.
    std::mutex preparing;
    auto smoothLevel = [&](uint32_t runIndex, int level) {
        std::lock_guard lock(preparing);
        const Sampler*& s = runs[runIndex].smooth[level];
        if (s == nullptr) s = prepared.Level(*runs[runIndex].texture, level, path == RasterPath::kAvx512);
        return s;
    };
    // Sets up the polygons of one chunk, up to `end`; one that covers no pixel is left with no rows.
    // Neighbours mostly read the same level of the same run, so the lookup is repeated only when that
    // changes.
    auto setUpChunk = [&](uint32_t chunk, uint32_t end) {
        end = std::min(end, (chunk + 1) * kSetUpChunk);
        uint32_t levelRun = 0;
        int levelAt = -1;
        const Sampler* level = nullptr;
        for (uint32_t k = chunk * kSetUpChunk; k < end; ++k) {
            const Piece& piece = pieces[k];
            const Run& run = runs[piece.run];
            const DrawVertex* p[4] = {&vertices[piece.v[0]], &vertices[piece.v[1]], &vertices[piece.v[2]],
                                      &vertices[piece.v[3]]};
            Polygon& poly = polygons[k];
            if (!SetUp(poly, piece.box, run.textured ? &run.samplers[piece.level] : nullptr, p, piece.corners,
                       [&] {
                           if (levelAt != piece.level || levelRun != piece.run) {
                               level = smoothLevel(piece.run, piece.level);
                               levelRun = piece.run, levelAt = piece.level;
                           }
                           return level;
                       }))
                poly.y1 = poly.y0;
        }
    };
    // Bands of rows drawn in parallel: each band draws its polygons in order, clipped to its rows, so the
    // result is the same as drawing in one pass.
    auto drawBand = [&](int band) {
        const int top = band * bandRows, bottom = std::min(target->h, top + bandRows);
        if (clearTo) {
            for (int y = top; y < bottom; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
                std::fill_n(row, target->w, *clearTo);
            }
        }
        const uint32_t end = bandStart[static_cast<size_t>(band) + 1];
        for (uint32_t k = bandStart[static_cast<size_t>(band)]; k < end; ++k) {
            // Small polygons take less time to fill than to fetch: ask for the one after next early.
            if (k + 2 < end) {
                const auto* next = reinterpret_cast<const char*>(&polygons[binned[k + 2]]);
                for (size_t line = 0; line < sizeof(Polygon); line += 64) __builtin_prefetch(next + line);
            }
            Fill(target, polygons[binned[k]], top, bottom, path);
        }
    };

    // Once the work found is more than one core draws in a millisecond, the frame will be drawn by more
    // than one thread whatever follows: the pool starts then, setting up the polygons found while this
    // thread finds the rest. One job: the chunks to set up (each as soon as its polygons are found), the
    // binning, then the bands (once every chunk is set up). Indices past the frame's chunks or bands do
    // nothing; the lists are sized for every triangle first, so that they never move under the pool.
    const uint32_t maxChunks = (triangles + kSetUpChunk - 1) / kSetUpChunk;
    const int maxBands = (target->h + kMinBandRows - 1) / kMinBandRows;
    std::atomic<uint32_t> found{0};  // polygons ready to be set up
    std::atomic<bool> searchedAll{false};
    std::atomic<uint32_t> chunksLeft{maxChunks + 1};
    auto waitUntil = [](auto ready) {
        for (int spins = 0; !ready(); ++spins) {
            if (spins < 1000)
                Pause();
            else
                std::this_thread::yield();
        }
    };
    const std::function<void(int)> job = [&](int index) {
        const auto i = static_cast<uint32_t>(index);
        if (i < maxChunks) {
            uint32_t ready = 0;
            waitUntil([&] {
                const bool all = searchedAll.load(std::memory_order_acquire);
                ready = found.load(std::memory_order_acquire);
                return all || ready >= (i + 1) * kSetUpChunk;
            });
            setUpChunk(i, ready);
        } else if (i == maxChunks) {
            waitUntil([&] { return searchedAll.load(std::memory_order_acquire); });
            bin();
        } else {
            waitUntil([&] { return chunksLeft.load(std::memory_order_acquire) == 0; });
            const int band = index - static_cast<int>(maxChunks) - 1;
            if (band < bandCount) drawBand(band);
            return;
        }
        chunksLeft.fetch_sub(1, std::memory_order_release);
    };
    const int jobCount = static_cast<int>(maxChunks) + 1 + maxBands;
    const int cpus = UsableCpus();  // asked once a frame: it is a system call
    const bool mayShare = cpus > 1 && target->h > kMinBandRows;
    const double shareAbove = PixelsPerMillisecond(path);
    bool started = false;
    uint32_t generation = 0;
    int helpers = 0;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);

    // The frame's work (see Weights): each polygon's pixels within its clip by how they are filled, a
    // setup cost per polygon, and the clear. It decides how many threads draw.
    const Weights& weights = WeightsOf(path);
    double work = clearTo ? static_cast<double>(target->w) * target->h * weights.clear : 0;
    // Each polygon's box and level, on this thread: enough to share out the work. The polygons are set
    // up by the threads that draw.
    auto addPolygon = [&](uint32_t runIndex, int corners, const uint32_t* v) {
        const Run& run = runs[runIndex];
        const DrawVertex &a = vertices[v[0]], &b = vertices[v[1]], &c = vertices[v[2]], &d = vertices[v[3]];
        // A polygon of one colour too transparent to show draws nothing (as SetUp finds).
        if (static_cast<int>(Clamp01(a.color.a) * 256) == 0 && a.color == b.color && a.color == c.color &&
            (corners == 3 || a.color == d.color))
            return;
        const DrawVertex* p[4] = {&a, &b, &c, &d};
        // The list only grows, so a frame like the last writes into pieces already there.
        if (used == pieces.size()) pieces.emplace_back();
        Piece& piece = pieces[used];
        if (!BoxOf(piece.box, run.clip, p, corners)) return;
        // A picture drawn at half its size or less reads a smaller level: about one texel a pixel, so
        // the reads stay in cache and the picture does not sparkle.
        int level = 0;
        const float cross = std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                      (c.position.x - a.position.x) * (b.position.y - a.position.y));
        if (run.textured && run.levels > 1) {
            const float texels =
                std::fabs((b.uv.x - a.uv.x) * (c.uv.y - a.uv.y) - (c.uv.x - a.uv.x) * (b.uv.y - a.uv.y)) *
                static_cast<float>(run.samplers[0].width) * static_cast<float>(run.samplers[0].height);
            if (cross > 0 && texels >= 4 * cross) {
                // Half the whole part of log2(texels / pixels), read from the ratio's exponent.
                const float ratio = texels / cross;
                uint32_t bits;
                std::memcpy(&bits, &ratio, sizeof bits);
                const int l = (static_cast<int>(bits >> 23 & 0xFF) - 127) / 2;
                level = std::clamp(l, 0, run.levels - 1);
            }
        }
        std::copy(v, v + 4, piece.v);
        piece.run = runIndex;
        piece.corners = static_cast<uint8_t>(corners);
        piece.level = static_cast<uint8_t>(level);
        ++used;
        work += PolygonWork(weights, run, p, corners, level, cross, piece.box);
        if (started) {
            if (used % kSetUpChunk == 0) found.store(used, std::memory_order_release);
        } else if (mayShare && work > shareAbove) {
            // Room for every triangle's polygon, so that neither list moves while the pool reads it.
            pieces.resize(std::max<size_t>(pieces.size(), triangles));
            polygons.resize(std::max<size_t>(polygons.size(), triangles));
            found.store(used, std::memory_order_release);
            helpers = std::min(static_cast<int>(std::min<double>(std::ceil(work / shareAbove), cpus)) - 1,
                               BandPool::Get().Workers());
            generation = BandPool::Get().Start(jobCount, job, helpers);
            started = true;
        }
    };

    for (const auto& [k, runIndex] : searched) {
        const DrawList::Command& c = commands[k];
        const uint32_t* idx = indices.data() + c.firstIndex;
        const uint32_t count = c.indexCount - c.indexCount % 3;
        if (c.quads) {
            // Quad q is vertices 4q to 4q + 3 as triangles (0, 1, 2), (0, 2, 3): the indices need no
            // reading, and the search below would pair the same triangles.
            for (uint32_t v0 = c.firstVertex, end = v0 + count / 6 * 4; v0 < end; v0 += 4) {
                const uint32_t v[4] = {v0, v0 + 1, v0 + 2, v0 + 3};
                if (OneQuad(vertices[v0], vertices[v0 + 1], vertices[v0 + 2], vertices[v0 + 3])) {
                    addPolygon(runIndex, 4, v);
                } else {
                    const uint32_t second[4] = {v0, v0 + 2, v0 + 3, v0};
                    addPolygon(runIndex, 3, v);
                    addPolygon(runIndex, 3, second);
                }
            }
            continue;
        }
        for (uint32_t t = 0; t < count; t += 3) {
            const uint32_t v[4] = {c.firstVertex + idx[t], c.firstVertex + idx[t + 1],
                                   c.firstVertex + idx[t + 2],
                                   t + 5 < count ? c.firstVertex + idx[t + 5] : c.firstVertex + idx[t]};
            if (t + 5 < count && idx[t + 3] == idx[t] && idx[t + 4] == idx[t + 2] &&
                OneQuad(vertices[v[0]], vertices[v[1]], vertices[v[2]], vertices[v[3]])) {
                addPolygon(runIndex, 4, v);
                t += 3;
            } else {
                addPolygon(runIndex, 3, v);
            }
        }
    }
    // A frame one core draws in about a millisecond is drawn on this thread alone: waking and parking
    // workers would cost more than they give.
    stats.work = work;
    threads = static_cast<int>(std::min<double>(std::ceil(work / shareAbove), cpus));
    bandRows = std::max(kMinBandRows, target->h / (std::max(1, threads) * kBandsPerThread));
    bandCount = (target->h + bandRows - 1) / bandRows;
    if (!started) {
        // As the pieces, the polygons only grow.
        if (polygons.size() < used) polygons.resize(used);
        bin();
        const uint32_t chunks = (used + kSetUpChunk - 1) / kSetUpChunk;
        for (uint32_t c = 0; c < chunks; ++c) setUpChunk(c, used);
        for (int b = 0; b < bandCount; ++b) drawBand(b);
    } else {
        found.store(used, std::memory_order_release);
        searchedAll.store(true, std::memory_order_release);
        // The whole frame may want more threads than the part that started the pool.
        const int more = std::min(threads - 1, BandPool::Get().Workers()) - helpers;
        BandPool::Get().Enlist(more);
        helpers += std::max(0, more);
        BandPool::Get().Finish(generation, job, jobCount);
        stats.threads = 1 + helpers;
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return stats;
}

}  // namespace Engine
