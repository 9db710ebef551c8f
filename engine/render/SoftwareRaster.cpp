#include "engine/render/SoftwareRaster.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One vertex in pixels with its attributes.
struct RasterVertex {
    float x, y, u, v, r, g, b, a;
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

// Plane equation of one attribute over the triangle: f(x, y) = f0 + dx * (x - x0) + dy * (y - y0).
struct Plane {
    float dx, dy, base;
    float At(float x, float y) const { return base + dx * x + dy * y; }
};

Plane MakePlane(const RasterVertex& p0, const RasterVertex& p1, const RasterVertex& p2, float f0, float f1,
                float f2, float invArea) {
    const float dx = ((f1 - f0) * (p2.y - p0.y) - (f2 - f0) * (p1.y - p0.y)) * invArea;
    const float dy = ((f2 - f0) * (p1.x - p0.x) - (f1 - f0) * (p2.x - p0.x)) * invArea;
    return {dx, dy, f0 - dx * p0.x - dy * p0.y};
}

// One row of a textured triangle with one tint (channels 0..256): sample, tint, blend. Four pixels at a
// time with SSE2 where the compiler targets it; the blend divides by 255 exactly, so opaque texels
// replace and transparent ones leave the target as it was.
void TexturedSpan(uint32_t* row, int xs, int xe, int32_t fu, int32_t fv, int32_t du, int32_t dv,
                  const Sampler& tex, int tr, int tg, int tb, int ta) {
    const int maxU = tex.width - 1, maxV = tex.height - 1;
    auto texel = [&](int32_t u, int32_t v) {
        return tex.pixels[std::clamp(v >> 16, 0, maxV) * tex.pitch + std::clamp(u >> 16, 0, maxU)];
    };
    int x = xs;
#if defined(__SSE2__)
    // Coordinates change linearly along the row, so when both ends of the four-pixel groups are inside the
    // texture every step is; then the texels are read without clamping.
    const int groups = (xe - xs) / 4;
    const int64_t lastU = fu + static_cast<int64_t>(du) * (groups * 4 - 1);
    const int64_t lastV = fv + static_cast<int64_t>(dv) * (groups * 4 - 1);
    const int64_t limU = static_cast<int64_t>(maxU + 1) << 16, limV = static_cast<int64_t>(maxV + 1) << 16;
    const bool inside = groups > 0 && fu >= 0 && fv >= 0 && lastU >= 0 && lastV >= 0 && fu < limU &&
                        fv < limV && lastU < limU && lastV < limV;
    const __m128i tint =
        _mm_setr_epi16(static_cast<int16_t>(tr), static_cast<int16_t>(tg), static_cast<int16_t>(tb),
                       static_cast<int16_t>(ta), static_cast<int16_t>(tr), static_cast<int16_t>(tg),
                       static_cast<int16_t>(tb), static_cast<int16_t>(ta));
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto blendHalf = [&](__m128i src, __m128i dst) {
        src = _mm_srli_epi16(_mm_mullo_epi16(src, tint), 8);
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
    for (; x + 4 <= xe; x += 4) {
        uint32_t t0, t1, t2, t3;
        if (inside) {
            t0 = px[(fv >> 16) * pitch + (fu >> 16)];
            t1 = px[((fv + dv) >> 16) * pitch + ((fu + du) >> 16)];
            t2 = px[((fv + 2 * dv) >> 16) * pitch + ((fu + 2 * du) >> 16)];
            t3 = px[((fv + 3 * dv) >> 16) * pitch + ((fu + 3 * du) >> 16)];
        } else {
            t0 = texel(fu, fv);
            t1 = texel(fu + du, fv + dv);
            t2 = texel(fu + 2 * du, fv + 2 * dv);
            t3 = texel(fu + 3 * du, fv + 3 * dv);
        }
        fu += 4 * du;
        fv += 4 * dv;
        if (((t0 | t1 | t2 | t3) & 0xFF000000u) == 0) continue;
        const __m128i t = _mm_setr_epi32(static_cast<int>(t0), static_cast<int>(t1), static_cast<int>(t2),
                                         static_cast<int>(t3));
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; x < xe; ++x, fu += du, fv += dv) {
        const uint32_t t = texel(fu, fv);
        const uint32_t a = (((t >> 24) & 0xFF) * static_cast<uint32_t>(ta)) >> 8;
        if (a == 0) continue;
        const uint32_t r = ((t & 0xFF) * static_cast<uint32_t>(tr)) >> 8;
        const uint32_t g = (((t >> 8) & 0xFF) * static_cast<uint32_t>(tg)) >> 8;
        const uint32_t b = (((t >> 16) & 0xFF) * static_cast<uint32_t>(tb)) >> 8;
        row[x] = a >= 255 ? (0xFF000000u | (r << 16) | (g << 8) | b) : Blend(row[x], r, g, b, a + (a >> 7));
    }
}

void DrawTriangle(SDL_Surface* target, const ClipBox& clip, const Sampler* tex, RasterVertex p0,
                  RasterVertex p1, RasterVertex p2) {
    if (!std::isfinite(p0.x + p0.y + p1.x + p1.y + p2.x + p2.y)) return;
    const float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    const float minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
    const int y0 = std::max(clip.y0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(clip.y1, static_cast<int>(std::ceil(maxY)) + 1);
    const int xClip0 = std::max(clip.x0, static_cast<int>(std::floor(minX)));
    const int xClip1 = std::min(clip.x1, static_cast<int>(std::ceil(maxX)) + 1);
    if (y0 >= y1 || xClip0 >= xClip1) return;
    float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!(area != 0) || !std::isfinite(area)) return;
    if (area < 0) {
        std::swap(p1, p2);
        area = -area;
    }
    const float invArea = 1.0f / area;
    const RasterVertex* P[3] = {&p0, &p1, &p2};
    // Edge i runs from P[i] to P[i+1]; A*x + B*y + C is the cross product (edge, point - start), which
    // is positive inside now that the area is positive.
    float A[3], B[3], C[3], invA[3];
    for (int i = 0; i < 3; ++i) {
        const RasterVertex& s = *P[i];
        const RasterVertex& e = *P[(i + 1) % 3];
        A[i] = s.y - e.y;
        B[i] = e.x - s.x;
        C[i] = s.x * e.y - e.x * s.y;
        // Rows multiply by the reciprocal instead of dividing. Exact negation keeps a shared edge's bound
        // the same for the two triangles on either side of it: 1/(-a) is -(1/a).
        invA[i] = A[i] != 0 ? 1.0f / A[i] : 0.0f;
    }

    const bool flat = p0.r == p1.r && p1.r == p2.r && p0.g == p1.g && p1.g == p2.g && p0.b == p1.b &&
                      p1.b == p2.b && p0.a == p1.a && p1.a == p2.a;
    const Plane pu = MakePlane(p0, p1, p2, p0.u, p1.u, p2.u, invArea);
    const Plane pv = MakePlane(p0, p1, p2, p0.v, p1.v, p2.v, invArea);
    Plane pr{}, pg{}, pb{}, pa{};
    if (!flat) {
        pr = MakePlane(p0, p1, p2, p0.r, p1.r, p2.r, invArea);
        pg = MakePlane(p0, p1, p2, p0.g, p1.g, p2.g, invArea);
        pb = MakePlane(p0, p1, p2, p0.b, p1.b, p2.b, invArea);
        pa = MakePlane(p0, p1, p2, p0.a, p1.a, p2.a, invArea);
    }
    const int tr = static_cast<int>(Clamp01(p0.r) * 256), tg = static_cast<int>(Clamp01(p0.g) * 256),
              tb = static_cast<int>(Clamp01(p0.b) * 256), ta = static_cast<int>(Clamp01(p0.a) * 256);
    const float texW = tex ? static_cast<float>(tex->width) : 0,
                texH = tex ? static_cast<float>(tex->height) : 0;
    auto* dstBase = static_cast<uint8_t*>(target->pixels);

    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        float lo = static_cast<float>(xClip0) + 0.5f, hi = static_cast<float>(xClip1) + 0.5f;
        bool empty = false;
        for (int i = 0; i < 3; ++i) {
            const float rest = B[i] * cy + C[i];
            if (A[i] > 0) {
                lo = std::max(lo, -rest * invA[i]);  // centre x >= bound
            } else if (A[i] < 0) {
                hi = std::min(hi, -rest * invA[i]);  // centre x < bound
            } else if (rest < 0 || (rest == 0 && B[i] < 0)) {
                empty = true;  // a horizontal edge: the row is outside (ties go to one side only)
            }
        }
        if (empty) continue;
        int xs = static_cast<int>(std::ceil(lo - 0.5f));
        int xe = static_cast<int>(std::ceil(hi - 0.5f));  // exclusive
        xs = std::max(xs, xClip0);
        xe = std::min(xe, xClip1);
        if (xs >= xe) continue;
        auto* row = reinterpret_cast<uint32_t*>(dstBase + y * target->pitch);
        const float cx = static_cast<float>(xs) + 0.5f;
        if (tex != nullptr && flat) {
            // Texel coordinates in 16.16 fixed point, stepped along the row.
            const float u = pu.At(cx, cy) * texW, v = pv.At(cx, cy) * texH;
            TexturedSpan(row, xs, xe, static_cast<int32_t>(u * 65536.0f), static_cast<int32_t>(v * 65536.0f),
                         static_cast<int32_t>(pu.dx * texW * 65536.0f),
                         static_cast<int32_t>(pv.dx * texH * 65536.0f), *tex, tr, tg, tb, ta);
        } else if (tex == nullptr && flat) {
            const auto r = static_cast<uint32_t>(std::min(tr, 255)),
                       g = static_cast<uint32_t>(std::min(tg, 255)),
                       b = static_cast<uint32_t>(std::min(tb, 255));
            const auto a = static_cast<uint32_t>(ta);
            if (a == 0) continue;
            for (int x = xs; x < xe; ++x)
                row[x] = a >= 256 ? (0xFF000000u | (r << 16) | (g << 8) | b) : Blend(row[x], r, g, b, a);
        } else {
            for (int x = xs; x < xe; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                float r = Clamp01(pr.At(px, cy)), g = Clamp01(pg.At(px, cy)), b = Clamp01(pb.At(px, cy)),
                      a = Clamp01(pa.At(px, cy));
                if (tex != nullptr) {
                    const int tu = std::clamp(static_cast<int>(pu.At(px, cy) * texW), 0, tex->width - 1);
                    const int tv = std::clamp(static_cast<int>(pv.At(px, cy) * texH), 0, tex->height - 1);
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

// Runs `job(band)` for bands 0..count-1 on a small pool of worker threads (the caller works too) and
// returns when all are done. Only the rasteriser uses it; no game code runs off the main thread.
class BandPool {
public:
    static BandPool& Get() {
        static BandPool pool;
        return pool;
    }
    int Workers() const { return static_cast<int>(threads_.size()) + 1; }

    void Run(int count, const std::function<void(int)>& job) {
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            count_ = count;
            next_ = 0;
            pending_ = count;
            ++generation_;
        }
        wake_.notify_all();
        Work();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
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
        const unsigned hw = std::thread::hardware_concurrency();
        const int extra = std::clamp(static_cast<int>(hw) - 1, 0, 15);
        for (int i = 0; i < extra; ++i) threads_.emplace_back([this] { Loop(); });
    }
    void Loop() {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            lock.unlock();
            Work();
            lock.lock();
        }
    }
    void Work() {
        for (;;) {
            int band;
            const std::function<void(int)>* job;
            {
                std::lock_guard lock(mutex_);
                if (job_ == nullptr || next_ >= count_) return;
                band = next_++;
                job = job_;
            }
            (*job)(band);
            std::lock_guard lock(mutex_);
            if (--pending_ == 0) done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0, next_ = 0, pending_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

struct Run {
    ClipBox clip;
    Sampler sampler;
    bool textured;
    size_t firstIndex, endIndex;
};

}  // namespace

RenderStats RasterizeDrawList(SDL_Surface* target, const DrawList& list, bool batched) {
    RenderStats stats;
    if (target == nullptr || target->format->format != SDL_PIXELFORMAT_ARGB8888) return stats;
    const auto& commands = list.Commands();
    std::vector<RasterVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Run> runs;
    vertices.reserve(list.Vertices().size());
    indices.reserve(list.Indices().size());
    size_t i = 0;
    while (i < commands.size()) {
        const DrawList::Command& first = commands[i];
        size_t j = i + 1;
        if (batched) {
            while (j < commands.size() && commands[j].texture == first.texture &&
                   commands[j].clip == first.clip)
                ++j;
        }
        Run run{{0, 0, target->w, target->h}, {}, false, indices.size(), 0};
        for (size_t k = i; k < j; ++k) {
            const DrawList::Command& c = commands[k];
            const auto base = static_cast<uint32_t>(vertices.size());
            for (uint32_t n = 0; n < c.vertexCount; ++n) {
                const DrawVertex& d = list.Vertices()[c.firstVertex + n];
                vertices.push_back(
                    {d.position.x, d.position.y, d.uv.x, d.uv.y, d.color.r, d.color.g, d.color.b, d.color.a});
            }
            for (uint32_t n = 0; n < c.indexCount; ++n)
                indices.push_back(base + list.Indices()[c.firstIndex + n]);
        }
        run.endIndex = indices.size();
        i = j;
        if (first.clip >= 0) {
            const Rect& r = list.Clips()[static_cast<size_t>(first.clip)];
            run.clip.x0 = std::max(0, static_cast<int>(std::lround(r.x)));
            run.clip.y0 = std::max(0, static_cast<int>(std::lround(r.y)));
            run.clip.x1 = std::min(target->w, static_cast<int>(std::lround(r.XMax())));
            run.clip.y1 = std::min(target->h, static_cast<int>(std::lround(r.YMax())));
        }
        if (first.texture) {
            SDL_Surface* s = first.texture->Surface();
            if (s == nullptr) continue;
            run.sampler = {static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
            run.textured = true;
        }
        runs.push_back(run);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>((run.endIndex - run.firstIndex) / 3);
    }
    // Each triangle's row range, so a band passes over the triangles it cannot touch without setting
    // them up (many small triangles over many bands would otherwise cost more than their pixels).
    std::vector<std::pair<float, float>> rows(indices.size() / 3);
    for (size_t t = 0; t < rows.size(); ++t) {
        const float a = vertices[indices[3 * t]].y, b = vertices[indices[3 * t + 1]].y,
                    c = vertices[indices[3 * t + 2]].y;
        rows[t] = {std::min({a, b, c}), std::max({a, b, c})};
    }
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    // Horizontal bands drawn in parallel: each band sees every triangle in order, clipped to its rows,
    // so the result is the same as drawing in one pass.
    BandPool& pool = BandPool::Get();
    const int bands = stats.triangles > 64 ? std::min(pool.Workers() * 4, std::max(1, target->h / 16)) : 1;
    const int rowsPerBand = (target->h + bands - 1) / bands;
    auto drawBand = [&](int band) {
        const int top = band * rowsPerBand, bottom = std::min(target->h, top + rowsPerBand);
        for (const Run& run : runs) {
            ClipBox clip = run.clip;
            clip.y0 = std::max(clip.y0, top);
            clip.y1 = std::min(clip.y1, bottom);
            if (clip.y0 >= clip.y1 || clip.x0 >= clip.x1) continue;
            const Sampler* tex = run.textured ? &run.sampler : nullptr;
            for (size_t k = run.firstIndex; k + 2 < run.endIndex; k += 3) {
                // One row of margin each way covers the rounding DrawTriangle applies; NaN falls through.
                const auto& [minY, maxY] = rows[k / 3];
                if (maxY + 1 < static_cast<float>(clip.y0) || minY - 1 >= static_cast<float>(clip.y1))
                    continue;
                DrawTriangle(target, clip, tex, vertices[indices[k]], vertices[indices[k + 1]],
                             vertices[indices[k + 2]]);
            }
        }
    };
    if (bands == 1) {
        drawBand(0);
    } else {
        pool.Run(bands, drawBand);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return stats;
}

}  // namespace Engine
