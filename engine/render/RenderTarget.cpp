/*
 * Turns a draw list into pixels by one of two paths: RasterizeDrawList on an owned surface, or
 * SDL_RenderGeometry calls on a renderer. The renderer path keeps a cache of texture copies keyed
 * by serial, which Draw fills through Upload when a picture is first needed and UploadAhead fills
 * earlier, in bands, within a pixel and a byte budget. Both record version and rows in the same
 * entry, so either can continue what the other began. The rasteriser path uses no cache, but may
 * hold a clear back until Draw or Surface needs it.
 */
#include "engine/render/RenderTarget.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {
// Rounds to nearest after clamping, so 0.5 gives 127.5 + 0.5 = 128 and values above 1 stay at 255
// instead of wrapping.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

// Appends one command to the batch. Its indices count from its own first vertex, so they are
// shifted by the vertices already there: a second quad's 0, 1, 2, 0, 2, 3 becomes 4, 5, 6, 4, 6,
// 7.
void AppendCommand(const DrawList& list, const DrawList::Command& c, std::vector<SDL_Vertex>& vertices,
                   std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    const auto& src = list.Vertices();
    for (uint32_t i = 0; i < c.vertexCount; ++i) {
        const DrawVertex& v = src[c.firstVertex + i];
        vertices.push_back({{v.position.x, v.position.y},
                            {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                            {v.uv.x, v.uv.y}});
    }
    const auto& idx = list.Indices();
    for (uint32_t i = 0; i < c.indexCount; ++i)
        indices.push_back(base + static_cast<int>(idx[c.firstIndex + i]));
}

double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::ForRenderer(SDL_Renderer* renderer) {
    if (renderer == nullptr) return nullptr;
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->renderer_ = renderer;
    // Remembered so that the destructor turns the listing off again; offscreen targets leave it
    // alone.
    t->listsDeferred_ = true;
    Texture::ListDeferred(true);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return t;
}

std::unique_ptr<RenderTarget> RenderTarget::Offscreen(int width, int height, bool sdlSoftware) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        Log::Error(std::string("Offscreen surface failed: ") + SDL_GetError());
        return nullptr;
    }
    // The rasteriser writes straight into the surface, so renderer_ stays null, which is how
    // Flush, UploadAhead and WarmUpNext know to do nothing.
    if (!sdlSoftware) {
        std::unique_ptr<RenderTarget> t(new RenderTarget());
        t->surface_ = surface;
        t->raster_ = true;
        return t;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        Log::Error(std::string("Software renderer failed: ") + SDL_GetError());
        // No target owns the surface yet, so it has to be freed here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->renderer_ = renderer;
    t->surface_ = surface;
    t->ownsRenderer_ = true;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return t;
}

RenderTarget::~RenderTarget() {
    if (listsDeferred_) Texture::ListDeferred(false);
    // Order matters: destroying a renderer also frees its textures, so the copies go first, and
    // the software renderer draws into the surface, so the surface goes last.
    for (auto& [serial, u] : uploads_)
        if (u.texture != nullptr) SDL_DestroyTexture(u.texture);
    if (ownsRenderer_ && renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

int RenderTarget::Width() const {
    if (raster_) return surface_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderTarget::Height() const {
    if (raster_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void RenderTarget::Flush() {
    if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
}

// Carries out a waiting clear before handing out the pixels, so a caller never sees the frame from
// before Clear. pendingClear_ is mutable for this reason.
SDL_Surface* RenderTarget::Surface() const {
    if (pendingClear_) {
        SDL_FillRect(surface_, nullptr, *pendingClear_);
        pendingClear_.reset();
    }
    return surface_;
}

// The alpha of `c` is ignored; the rasteriser's background is opaque.
uint32_t RenderTarget::ClearPixel(Color c) const {
    return SDL_MapRGBA(surface_->format, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
}

void RenderTarget::Clear(Color c) {
    if (raster_) {
        // A second Clear before any Draw simply replaces the first.
        pendingClear_ = ClearPixel(c);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(renderer_);
}

// A copy can be drawn as it is when it exists, holds the picture's current version and has all its
// rows; a half-finished band upload fails the last test.
bool RenderTarget::Complete(const Uploaded& u, const Texture& texture) const {
    return u.texture != nullptr && u.version == texture.Version() && u.rows >= u.height;
}

bool RenderTarget::UploadRows(Uploaded& u, const TexturePtr& texture, SDL_Surface* surface, int from,
                              int to) {
    if (u.texture != nullptr && (u.width != surface->w || u.height != surface->h)) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (u.texture == nullptr) {
        // The pixels' own layout, so that no conversion stands between them and the copy.
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, surface->w,
                                      surface->h);
        if (u.texture == nullptr) return false;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        u.width = surface->w;
        u.height = surface->h;
    }
    u.source = texture;
    // Rows counted for an older version are worthless for this one, so the count restarts before
    // the new version is recorded.
    if (u.version != texture->Version()) u.rows = 0;
    u.version = texture->Version();
    const SDL_Rect rows{0, from, surface->w, to - from};
    if (SDL_UpdateTexture(u.texture, &rows,
                          static_cast<const uint8_t*>(surface->pixels) + from * surface->pitch,
                          surface->pitch) != 0) {
        // With no rows counted, Complete fails and the next attempt starts again from the top row.
        u.rows = 0;
        return false;
    }
    u.rows = to;
    return true;
}

// Returns a copy that is complete for the current version, uploading as little as it can: nothing,
// the changed region, the remaining bands or the whole picture. nullptr means either an untextured
// draw or a failure, so the caller has to tell them apart by `texture`.
SDL_Texture* RenderTarget::Upload(const TexturePtr& texture) {
    if (!texture) return nullptr;
    if (auto found = uploads_.find(texture->Serial());
        found != uploads_.end() && Complete(found->second, *texture)) {
        // The copy is about to be drawn, so its bytes go back to the ahead budget.
        if (found->second.aheadBytes != 0) ReleaseAhead(found->second);
        return found->second.texture;
    }
    const double t0 = Seconds();
    SDL_Surface* surface = texture->Surface();  // waits for a picture still being painted
    const double t1 = Seconds();
    lastDraw_.painting += t1 - t0;
    if (surface == nullptr) return nullptr;
    Uploaded& u = uploads_[texture->Serial()];
    ReleaseAhead(u);
    int64_t pixels = 0;
    if (u.texture != nullptr && u.rows >= u.height && u.width == surface->w && u.height == surface->h) {
        // A whole copy of an earlier version: what changed since goes up, in place.
        const PixelRect changed = texture->ChangedSince(u.version);
        if (!UploadRegion(u, surface, changed)) return nullptr;
        u.version = texture->Version();
        pixels = changed.Area();
    } else {
        // A picture going up in bands is finished; anything else is copied whole.
        const int from = u.texture != nullptr && u.version == texture->Version() ? u.rows : 0;
        if (!UploadRows(u, texture, surface, from, surface->h)) return nullptr;
        pixels = static_cast<int64_t>(surface->w) * (surface->h - from);
    }
    lastDraw_.uploading += Seconds() - t1;
    ++lastDraw_.uploads;
    lastDraw_.uploadedPixels += pixels;
    return u.texture;
}

// Copies just the changed rectangle. The source address steps y0 rows by the pitch, then x0 pixels
// of 4 bytes. On failure the row count drops to 0, so the next upload is a full one.
bool RenderTarget::UploadRegion(Uploaded& u, SDL_Surface* surface, const PixelRect& r) {
    if (r.Empty()) return true;
    const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    if (SDL_UpdateTexture(u.texture, &rect,
                          static_cast<const uint8_t*>(surface->pixels) + r.y0 * surface->pitch + r.x0 * 4,
                          surface->pitch) != 0) {
        u.rows = 0;
        return false;
    }
    return true;
}

// Walks the list oldest first, rebuilding it in `waiting` from the pictures that still need work.
// For example, with 100000 pixels and a new 256 x 256 picture, making the copy counts 65536, the
// remaining 34464 allow 134 rows, and the call ends at 99840 spent. The next call counts no
// creation and sends the last 122 rows.
int64_t RenderTarget::UploadAhead(int64_t pixels) {
    if (renderer_ == nullptr) return 0;
    for (std::weak_ptr<Texture>& t : Texture::TakeDeferred()) ahead_.push_back(std::move(t));
    int64_t spent = 0;
    bool swept = false;
    std::vector<std::weak_ptr<Texture>> waiting;
    for (std::weak_ptr<Texture>& entry : ahead_) {
        TexturePtr t = entry.lock();
        if (!t) continue;  // gone before it was drawn
        // A picture still being painted stays listed, because asking for its surface would block
        // here.
        if (spent >= pixels || !t->Ready()) {
            waiting.push_back(std::move(entry));
            continue;
        }
        SDL_Surface* surface = t->Surface();  // painted: no wait
        if (surface == nullptr || surface->w <= 0) continue;
        const auto found = uploads_.find(t->Serial());
        const Uploaded* copy = found != uploads_.end() ? &found->second : nullptr;
        if (copy != nullptr && Complete(*copy, *t)) continue;  // drawn, so uploaded, already
        // Making the copy costs about as much as filling it (the driver clears its memory), so a new
        // copy counts its whole size.
        const bool making = copy == nullptr || copy->texture == nullptr || copy->width != surface->w ||
                            copy->height != surface->h;
        const int64_t bytes = static_cast<int64_t>(surface->w) * surface->h * 4;
        if (making) {
            if (bytes > aheadBudget_) continue;  // never fits: left to its first draw
            // Copies are charged at full size when made. At the default 64 MiB, a 1280 x 720
            // picture takes 3686400 bytes, so 18 fit and a nineteenth waits. The sweep runs at
            // most once per call.
            if (aheadBytes_ + bytes > aheadBudget_ && !swept) {
                DropUnheld();  // copies made ahead of pictures dropped since give their room back
                swept = true;
            }
            if (aheadBytes_ + bytes > aheadBudget_) {
                waiting.push_back(std::move(entry));
                continue;
            }
            spent += static_cast<int64_t>(surface->w) * surface->h;
        }
        Uploaded& u = uploads_[t->Serial()];  // looked up again: the sweep may have freed entries
        // The old copy's charge is returned before the new size is charged below, or it would be
        // counted twice.
        if (making) ReleaseAhead(u);
        const int from = u.texture != nullptr && u.version == t->Version() ? u.rows : 0;
        // At least one row goes up even when creation has used up the budget, so a large picture
        // still advances on each call; the budget can be overshot for that reason.
        const int rows = static_cast<int>(
            std::clamp<int64_t>((pixels - spent) / surface->w, 1, static_cast<int64_t>(surface->h - from)));
        if (!UploadRows(u, t, surface, from, from + rows)) continue;
        if (making) {
            u.aheadBytes = bytes;
            aheadBytes_ += bytes;
        }
        spent += static_cast<int64_t>(rows) * surface->w;
        if (from + rows < surface->h) {
            waiting.push_back(std::move(entry));
        } else {
            DrawUnseen(u.texture);  // a driver's first use of the copy, here rather than in a busy frame
        }
    }
    ahead_ = std::move(waiting);
    return spent;
}

// Frees copies whose picture has expired and returns any ahead bytes they held. The size left over
// becomes the baseline for the next sweep in Draw.
void RenderTarget::DropUnheld() {
    std::erase_if(uploads_, [this](const auto& entry) {
        if (!entry.second.source.expired()) return false;
        aheadBytes_ -= entry.second.aheadBytes;
        if (entry.second.texture != nullptr) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    uploadsAtLastPrune_ = uploads_.size();
}

// The corners (0,0), (2,0) and (0,2) enclose just the centre of the first pixel, and the vertex
// alpha of 0 makes blending change nothing.
void RenderTarget::DrawUnseen(SDL_Texture* texture) {
    // One pixel's triangle, wholly transparent: blended, it leaves the picture as it was.
    const SDL_Vertex triangle[3] = {{{0, 0}, {255, 255, 255, 0}, {0, 0}},
                                    {{2, 0}, {255, 255, 255, 0}, {1, 0}},
                                    {{0, 2}, {255, 255, 255, 0}, {0, 1}}};
    SDL_RenderGeometry(renderer_, texture, triangle, 3, nullptr, 0);
}

bool RenderTarget::WarmUpNext() {
    constexpr int kStates = 4;  // textured or not, times clipped or not
    if (renderer_ == nullptr || warmed_ >= kStates) return false;
    if (!warmTexture_) warmTexture_ = Texture::Create(4, 4, "warm-up");
    // Steps 0 to 3 are textured, untextured, textured clipped, untextured clipped.
    const bool textured = warmed_ % 2 == 0, clipped = warmed_ >= 2;
    // Counted before the upload, so a state whose texture fails is passed over rather than tried
    // forever.
    ++warmed_;
    SDL_Texture* texture = textured ? Upload(warmTexture_) : nullptr;
    if (textured && texture == nullptr) return warmed_ < kStates;
    const SDL_Rect clip{0, 0, 1, 1};
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    DrawUnseen(texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
    return warmed_ < kStates;
}

// Consecutive commands may be merged, but never reordered, so the list must already be in drawing
// order; call Sort first if keys matter.
RenderStats RenderTarget::Draw(const DrawList& list, bool batched, std::optional<Color> clearFirst) {
    if (raster_) {
        std::optional<uint32_t> clearTo = pendingClear_;
        // Taken out before drawing; left waiting, it would wipe the new picture at the next call
        // to Surface. An explicit `clearFirst` takes precedence over it.
        pendingClear_.reset();
        if (clearFirst) clearTo = ClearPixel(*clearFirst);
        return RasterizeDrawList(surface_, list, batched, clearTo);
    }
    const double start = Seconds();
    lastDraw_ = {};
    if (clearFirst) Clear(*clearFirst);
    RenderStats stats;
    // Textures nobody holds any more are dropped once the cache has doubled since the last look.
    if (uploads_.size() > 2 * uploadsAtLastPrune_ + 16) DropUnheld();
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const auto& commands = list.Commands();
    // Neither -1 (no clip) nor an index, so the first command always sets the renderer's clip.
    int currentClip = -2;
    size_t i = 0;
    while (i < commands.size()) {
        const DrawList::Command& first = commands[i];
        vertices.clear();
        indices.clear();
        AppendCommand(list, first, vertices, indices);
        size_t j = i + 1;
        if (batched) {
            // Sort keys are not compared: neighbours are already in order, and one call draws its
            // triangles in index order.
            while (j < commands.size() && commands[j].texture == first.texture &&
                   commands[j].clip == first.clip) {
                AppendCommand(list, commands[j], vertices, indices);
                ++j;
            }
        }
        i = j;
        if (first.clip != currentClip) {
            currentClip = first.clip;
            if (currentClip < 0) {
                SDL_RenderSetClipRect(renderer_, nullptr);
            } else {
                const Rect& r = list.Clips()[static_cast<size_t>(currentClip)];
                SDL_Rect clip{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width + 0.5f),
                              static_cast<int>(r.height + 0.5f)};
                SDL_RenderSetClipRect(renderer_, &clip);
            }
            if (currentClip >= 0 && list.Clips()[static_cast<size_t>(currentClip)].width <= 0) continue;
        }
        // Tested for each batch, since a later one can share the same zero-width clip without
        // entering the block above. Skipping here also avoids uploading a picture that cannot
        // show.
        if (currentClip >= 0 && list.Clips()[static_cast<size_t>(currentClip)].width <= 0) continue;
        SDL_Texture* texture = Upload(first.texture);
        // Skipped on a failed upload, because drawing with a null texture would show the shape as
        // flat colour.
        if (first.texture && texture == nullptr) continue;
        SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(indices.size() / 3);
    }
    // Leaves no clip behind for whatever else draws through this renderer.
    SDL_RenderSetClipRect(renderer_, nullptr);
    lastDraw_.seconds = Seconds() - start;
    return stats;
}

// Saves from an RGBA copy, either converted from the offscreen surface or read back from the
// renderer. The flush comes first because SDL may still hold queued draws that have not reached
// the surface.
bool RenderTarget::SavePng(const std::filesystem::path& path) {
    Flush();
    SDL_Surface* shot = nullptr;
    if (surface_ != nullptr) {
        shot = SDL_ConvertSurfaceFormat(Surface(), SDL_PIXELFORMAT_RGBA32, 0);
    } else {
        const int w = Width(), h = Height();
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (shot != nullptr && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                                    shot->pitch) != 0) {
            SDL_FreeSurface(shot);
            shot = nullptr;
        }
    }
    if (shot == nullptr) {
        Log::Error(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(shot, path.string().c_str());
    SDL_FreeSurface(shot);
    if (rc != 0) {
        Log::Error("Screenshot failed: cannot write " + path.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace Engine
