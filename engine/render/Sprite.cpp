/*
 * Turns picture names into sprites, and picks or makes a rasterisation that suits the size at
 * which each sprite is drawn. A name is looked up in a cache, then as an SVG, then as a PNG, and
 * ends as a painted placeholder if nothing loads. Vector sprites keep their SVG source and several
 * rasterisations; asking a sprite for its frame switches it to the nearest one or, within a
 * per-frame budget, makes a new one. Cache, screen scale, frame number and budget counters live in
 * one registry, so each frame has to be opened with BeginFrame before its sprites are drawn. A
 * background thread can paint first rasterisations early.
 */
#include "engine/render/Sprite.h"

#include "engine/platform/Host.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <variant>

#include "engine/render/Font.h"
#include "engine/render/Texture.h"

#ifndef RT_SOURCE_DIR
#define RT_SOURCE_DIR "."
#endif

namespace Engine {

namespace {
constexpr int kPlaceholderSide = 128;  // pixels
constexpr int kMaxRasterSide = 4096;   // pixels; a larger request is fitted inside this
// A size this far (relative) from every rasterisation is rasterised at once; a nearer one only once it has
// been asked for on kSettleFrames frames in a row.
constexpr float kRasterFarOff = 0.25f;
constexpr int kSettleFrames = 3;

// Labels are on only when the variable is exactly "1"; unset, empty or "true" leaves them off.
bool LabelsFromEnvironment() {
    const char* v = std::getenv("RT_PLACEHOLDER_LABELS");
    return v != nullptr && std::string(v) == "1";
}

// State shared by the Sprites functions and Sprite::At. It has no lock; the painting thread stays
// out of it, because a deferred painter works from its own captured copy of the SVG and size.
struct Registry {
    std::unordered_map<std::string, SpritePtr> cache;
    SpritePtr white;
    float screenScale = 1;
    bool scaleResetArmed = false;
    // Advanced by BeginFrame; it dates the last use of a rasterisation and tells whether two
    // requests fell in consecutive frames.
    uint64_t frame = 0;
    int rastersThisFrame = 0;
    int64_t pixelsThisFrame = 0;
    bool still = false;  // this frame is a still: no budget, no settling
    uint64_t rasterCount = 0;
    bool labels = LabelsFromEnvironment();
    bool paintAhead = false;
};
// Built on first use, which is also when the environment is read for the labels setting.
Registry& Reg() {
    static Registry r;
    return r;
}

// One thread that paints the first rasterisations of newly loaded vector pictures ahead of their first
// draw, oldest first. A picture drawn before its turn is painted by the drawing thread instead (the
// texture hands its painter to whichever thread comes first); one that died before its turn is skipped.
class PaintAhead {
public:
    static PaintAhead& Get() {
        static PaintAhead workers;
        return workers;
    }
    // Takes a weak pointer so that a waiting job does not keep a dropped picture alive. The thread
    // is started by the first job, under the mutex, so two callers can't both start it.
    void Queue(std::weak_ptr<Texture> texture) {
        if constexpr (!Host::kThreads) return;  // no worker: painted when first read
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            jobs_.push_back(std::move(texture));
        }
        wake_.notify_one();
    }
    // Jobs still waiting are dropped, but one being painted is finished before the join returns.
    // stop_ is set under the mutex so that the worker can't miss it between testing its condition
    // and going to sleep.
    ~PaintAhead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            std::weak_ptr<Texture> job = std::move(jobs_.front());
            jobs_.pop_front();
            // Painting runs without the mutex, so Queue never waits for a picture to finish.
            lock.unlock();
            // The strong pointer keeps the texture alive while it is painted and is released
            // before the mutex is taken again, so a texture whose last owner left meanwhile is
            // destroyed outside the lock.
            if (TexturePtr t = job.lock()) t->Prepare();
            lock.lock();
        }
    }
    // Guards jobs_ and stop_, and the start of thread_ in Queue.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<Texture>> jobs_;
    std::thread thread_;
    bool stop_ = false;
};

// Runs on the drawing thread or the painting thread, so it uses nothing but its arguments. The
// caller owns the returned surface; null means a bad size, empty data or a failed load.
SDL_Surface* RasteriseSvg(const std::vector<uint8_t>& svg, int width, int height) {
    // The library reads past nothing for an empty buffer; it crashes. A loaded picture is never empty.
    if (svg.empty() || width <= 0 || height <= 0) return nullptr;
    // The stream reads the vector's bytes in place without copying them, so `svg` has to stay
    // unchanged until the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (rw == nullptr) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    // The sized SVG loader does not close the stream it is given, so it is closed here whether or
    // not the load succeeded.
    SDL_RWclose(rw);
    return surface;
}

uint32_t HashName(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a
    // The bytes are read as unsigned so that a non-ASCII name gives the same hash, and so the same
    // colour, whether plain char is signed or not. The multiplication wraps at 32 bits by design.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// Expects hue in 0 to 360 and s and v in 0 to 1. For hue 120, s 0.5, v 0.9: c is 0.45, hp is 2, x
// is 0 and m is 0.45, so the third branch gives (0.45, 0.9, 0.45).
Color FromHsv(float hue, float s, float v) {
    const float c = v * s, hp = hue / 60.0f, x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

// Channels must lie in 0 to 1. They are truncated, not rounded: 0.5 becomes 127.
Uint32 Pack(const SDL_Surface* s, Color c) {
    return SDL_MapRGBA(s->format, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                       static_cast<Uint8>(c.b * 255), static_cast<Uint8>(c.a * 255));
}

// A rounded square filling the texture, a darker rim, and the name's last part as a label.
SpritePtr MakePlaceholder(const std::string& name) {
    TexturePtr tex = Texture::Create(kPlaceholderSide, kPlaceholderSide, "placeholder:" + name);
    if (!tex) return nullptr;
    SDL_Surface* s = tex->Surface();
    const Color fill = Sprites::PlaceholderColor(name);
    const Color rim{fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, 1};
    const float side = kPlaceholderSide, radius = side * 0.22f, rimWidth = 5;
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < kPlaceholderSide; ++y) {
        // The pitch counts bytes and may exceed the width times four, so the row is found from a
        // byte pointer before the cast.
        auto* row = reinterpret_cast<Uint32*>(pixels + y * s->pitch);
        for (int x = 0; x < kPlaceholderSide; ++x) {
            // Distance outside the rounded square's inner core (negative inside).
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float qx = std::max(std::fabs(px - side / 2) - (side / 2 - radius), 0.0f);
            const float qy = std::max(std::fabs(py - side / 2) - (side / 2 - radius), 0.0f);
            // Signed distance to the outline. The core reaches 35.84 from the centre and the
            // radius is 28.16. Pixel (0, 0) gets about 10.96 and stays unpainted; on the middle
            // row x = 4 gets -4.5, which is rim, and x = 5 gets -5.5, which is fill.
            const float d = std::sqrt(qx * qx + qy * qy) - radius;
            if (d > 0) continue;
            row[x] = Pack(s, d > -rimWidth ? rim : fill);
        }
    }
    std::string label =
        name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    if (label.size() > 10) label.resize(10);
    if (TTF_Font* face = Reg().labels ? Font::Get(18) : nullptr) {
        if (SDL_Surface* text = TTF_RenderUTF8_Blended(face, label.c_str(), SDL_Color{30, 30, 30, 255})) {
            SDL_Rect to{(kPlaceholderSide - text->w) / 2, (kPlaceholderSide - text->h) / 2, text->w, text->h};
            SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
            // Faint: a hint of which picture is missing, not something a child reads over real text.
            SDL_SetSurfaceAlphaMod(text, 90);
            SDL_BlitSurface(text, nullptr, s, &to);
            SDL_FreeSurface(text);
        }
    }
    // Comes after the last write to the surface, label included, so that the texture is told of
    // the finished picture.
    tex->MarkChanged();
    auto sprite = Sprites::FromTexture(tex, name);
    sprite->placeholder = true;
    return sprite;
}

// The quoted value of attribute `key` in the text of an <svg ...> tag, or none.
std::optional<std::string> SvgAttribute(const std::string& tag, const std::string& key) {
    size_t at = 0;
    while ((at = tag.find(key, at)) != std::string::npos) {
        // A match counts only after whitespace, and below only before an equals sign, so looking
        // for "width" passes over "stroke-width" and "widthX".
        const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t i = at + key.size();
        // Moved past this match before any `continue`, otherwise the loop would find the same
        // place for ever.
        at = i;
        if (!starts) continue;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The closing quote must be the same character as the opening one, so a value may contain
        // the other kind. A value that never closes ends the search.
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// Reads numbers parted by spaces or commas, each with an optional "px". Anything else discards the
// whole list: "24px" gives {24}, while "100%" reads 100, fails on the percent sign and gives an
// empty list, which SvgSize then rejects.
std::vector<float> Numbers(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p != 0) {
        while (*p != 0 && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
        if (*p == 0) break;
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) return {};  // not a number
        out.push_back(v);
        p = end;
        if (std::string_view(p).starts_with("px")) p += 2;
    }
    return out;
}

// The picture's size in canvas units from its <svg> tag: the viewBox, else width and height. An error
// text when it has neither, or they are not positive.
std::variant<Vec2, std::string> SvgSize(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return std::string("the file is empty");
    const std::string text(bytes.begin(), bytes.end());
    size_t open = text.find("<svg");
    // Skips elements whose name merely begins with "svg": the tag name has to be followed by
    // whitespace or the closing bracket.
    while (open != std::string::npos && open + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[open + 4])) && text[open + 4] != '>')
        open = text.find("<svg", open + 4);
    if (open == std::string::npos) return std::string("no <svg> element");
    const size_t close = text.find('>', open);
    if (close == std::string::npos) return std::string("the <svg> tag is not closed");
    const std::string tag = " " + text.substr(open + 4, close - open - 4);
    Vec2 size;
    if (auto box = SvgAttribute(tag, "viewBox")) {
        const std::vector<float> v = Numbers(*box);
        if (v.size() != 4) return std::string("the viewBox is not four numbers");
        // The first two viewBox numbers are the origin and play no part in the size: "0 0 24 48"
        // gives 24 by 48.
        size = {v[2], v[3]};
    } else {
        const auto w = SvgAttribute(tag, "width"), h = SvgAttribute(tag, "height");
        const std::vector<float> vw = w ? Numbers(*w) : std::vector<float>{},
                                 vh = h ? Numbers(*h) : std::vector<float>{};
        if (vw.size() != 1 || vh.size() != 1) return std::string("no viewBox");
        size = {vw[0], vh[0]};
    }
    // Later code divides by both sides, in RasterSide, RasterScale and Sprite::At, so zero,
    // negative, infinite and NaN sizes have to be stopped here.
    const auto usable = [](float v) { return std::isfinite(v) && v > 0 && v <= 100000; };
    if (!usable(size.x) || !usable(size.y)) return std::string("the viewBox has no area or is too large");
    return size;
}

// The raster size for drawing a picture of `size` canvas units at `scale` pixels per unit.
void RasterSide(Vec2 size, float scale, int& w, int& h) {
    // An unusable scale counts as 1, so the result is a valid size whatever is passed.
    float s = std::isfinite(scale) && scale > 0 ? scale : 1;
    // Limits the longer side and shrinks the other with it, keeping the proportions: 8192 by 2048
    // units at scale 1 becomes 4096 by 1024.
    s = std::min(s, kMaxRasterSide / std::max(size.x, size.y));
    // The lower bound matters for very thin pictures, where a side of 0.1 pixel would round to 0
    // and RasteriseSvg would refuse it.
    w = std::clamp(static_cast<int>(std::lround(size.x * s)), 1, kMaxRasterSide);
    h = std::clamp(static_cast<int>(std::lround(size.y * s)), 1, kMaxRasterSide);
}

// Pixels per canvas unit of an existing raster. The larger of the two ratios is used, as for the
// wanted scale in Sprite::At, so that the two can be compared.
float RasterScale(const VectorPicture& picture, const Texture& t) {
    return std::max(static_cast<float>(t.Width()) / picture.size.x,
                    static_cast<float>(t.Height()) / picture.size.y);
}

// No value means the file could not be opened; an empty file gives an empty vector, which SvgSize
// reports separately.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The vector picture in `file`, to be rasterised at the screen's scale (ahead, on the painting thread,
// while pictures are painted ahead; else when first drawn); null (logged) when it is not usable.
SpritePtr LoadSvg(const std::string& name, const std::filesystem::path& file) {
    auto picture = std::make_shared<VectorPicture>();
    const auto bytes = ReadFile(file);
    auto size = bytes ? SvgSize(*bytes) : std::variant<Vec2, std::string>(std::string("unreadable"));
    if (const auto* why = std::get_if<std::string>(&size)) {
        Log::Error("Picture " + file.string() + " is not a usable SVG: " + *why);
        return nullptr;
    }
    // The source is kept with the sprite because Sprite::At rasterises it again for other sizes.
    picture->svg = *bytes;
    picture->size = std::get<Vec2>(size);
    int w = 0, h = 0;
    RasterSide(picture->size, Reg().screenScale, w, h);
    // The painter captures its own copy of the SVG bytes, so it can run later, on either thread,
    // even after the sprite and its picture are gone.
    TexturePtr t =
        Texture::Deferred(w, h, name, [svg = picture->svg, w, h] { return RasteriseSvg(svg, w, h); });
    if (!t) {
        Log::Error("Picture " + file.string() + " is not a usable SVG");
        return nullptr;
    }
    // Counted when the raster is set up, though its pixels may not be painted until later.
    ++Reg().rasterCount;
    if (Reg().paintAhead) PaintAhead::Get().Queue(t);
    picture->rasters.push_back({t, Reg().frame, w, h});
    SpritePtr sprite = Sprites::FromTexture(t, name);
    sprite->vector = std::move(picture);
    return sprite;
}

// The sprite gets no vector picture, so Sprite::At returns this one texture at every size.
SpritePtr LoadPng(const std::string& name, const std::filesystem::path& file) {
    TexturePtr t = Texture::FromSurface(IMG_Load(file.string().c_str()), name);
    if (!t) {
        Log::Error("Picture " + file.string() + " is not a usable PNG: " + IMG_GetError());
        return nullptr;
    }
    return Sprites::FromTexture(t, name);
}
}  // namespace

// A vector picture reports its size in canvas units, not that of the current raster, so the value
// stays the same when Sprite::At switches rasterisations.
Vec2 Sprite::PixelSize() const {
    return vector ? vector->size : rect.Size();
}

// Measures the two edges that leave corner 0 after the view is applied, so a turned picture asks
// for its real side lengths and not for those of its bounding box.
SpriteFrame Sprite::At(const Affine2& view, const Vec2 (&corners)[4]) {
    if (!vector) return {texture, Uv()};
    return At({view.ApplyVector(corners[1] - corners[0]).Length(),
               view.ApplyVector(corners[3] - corners[0]).Length()});
}

// Returns the texture and coordinates for drawing at `pixels` size, and may change the sprite's
// texture, rect and rasters on the way. When a new raster is refused or fails, the nearest one is
// returned, so the picture is still drawn, only scaled.
SpriteFrame Sprite::At(Vec2 pixels) {
    if (!vector || vector->rasters.empty()) return {texture, Uv()};
    Registry& r = Reg();
    VectorPicture& v = *vector;
    // The larger ratio wins, so a stretched picture has enough pixels along its more enlarged
    // side.
    const float want = std::max(pixels.x / v.size.x, pixels.y / v.size.y);
    if (!std::isfinite(want) || want <= 0) return {texture, Uv()};
    int w = 0, h = 0;
    RasterSide(v.size, want, w, h);
    // The rasterisation nearest in scale (log distance).
    VectorPicture::Raster* nearest = nullptr;
    float off = 0;
    // Worked out again from the rounded and limited size, so that a request beyond kMaxRasterSide
    // is compared with what can really be made, and a raster already at the limit counts as near.
    const float target = std::max(static_cast<float>(w) / v.size.x, static_cast<float>(h) / v.size.y);
    for (auto& raster : v.rasters) {
        // The logarithm treats shrinking and enlarging alike: a raster of half the scale and one
        // of double the scale are both about 0.693 away.
        const float d = std::fabs(std::log(RasterScale(v, *raster.texture) / target));
        if (nearest == nullptr || d < off) nearest = &raster, off = d;
    }
    // Marks the raster as used in this frame, which protects it from eviction, and keeps texture
    // and rect in step so that Uv covers the whole new texture.
    const auto use = [&](VectorPicture::Raster& raster) {
        raster.lastUsed = r.frame;
        if (texture != raster.texture) {
            texture = raster.texture;
            rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        }
        return SpriteFrame{texture, Uv()};
    };
    // Within a pixel: this is the raster for the size. Near: good enough while the size keeps changing,
    // rasterised exactly once it holds still for a few frames. Far off: rasterised at once.
    const bool exact = std::abs(nearest->width - w) <= 1 && std::abs(nearest->height - h) <= 1;
    if (exact) return use(*nearest);
    // log1p(0.25) is about 0.223, so a raster is far off when its scale is more than 1.25 times
    // the wanted one or less than 0.8 times.
    bool now = r.still || off > std::log1p(kRasterFarOff);
    if (!now) {
        VectorPicture::Pending& p = v.pending;
        // Updated at most once per frame, so several draws in one frame do not count as several
        // frames of holding still. The same size in frames 10, 11 and 12 gives 1, 2 and 3, and the
        // third allows the new raster; a skipped frame or another size starts again at 1.
        if (p.frame != r.frame) {
            const bool same = p.width == w && p.height == h;
            p.frames = same && p.frame + 1 == r.frame ? p.frames + 1 : 1;
            p.width = w;
            p.height = h;
            p.frame = r.frame;
        }
        now = p.frames >= kSettleFrames;
    }
    const int64_t area = static_cast<int64_t>(w) * h;
    // The first raster of a frame is allowed whatever its area; otherwise a picture larger than
    // the pixel budget would never be made.
    const bool budget = r.still || r.rastersThisFrame == 0 ||
                        (r.rastersThisFrame < Sprites::kRastersPerFrame &&
                         r.pixelsThisFrame + area <= Sprites::kRasterPixelsPerFrame);
    if (!now || !budget) return use(*nearest);
    TexturePtr made = Sprites::Rasterise(v, w, h, name);
    // The list has not been touched yet, so `nearest` still points into it. Past this point erase
    // and push_back may invalidate it.
    if (!made) return use(*nearest);
    ++r.rastersThisFrame;
    r.pixelsThisFrame += area;
    v.pending = {};
    // Makes room by dropping the raster unused for longest, before the new one is added, so the
    // list stays within kRastersPerPicture. If that was the current texture, the sprite's own
    // pointer holds it until `use` replaces it.
    if (v.rasters.size() >= Sprites::kRastersPerPicture) {
        auto oldest = std::min_element(v.rasters.begin(), v.rasters.end(),
                                       [](const auto& a, const auto& b) { return a.lastUsed < b.lastUsed; });
        v.rasters.erase(oldest);
    }
    v.rasters.push_back({made, r.frame, w, h});
    return use(v.rasters.back());
}

// Expresses rect as fractions of the texture's size; a rect covering the whole texture gives 0, 0,
// 1, 1. Without a texture the result is a default UvRect.
UvRect Sprite::Uv() const {
    if (!texture) return {};
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    return {rect.x / w, rect.y / h, rect.XMax() / w, rect.YMax() / h};
}

// Sprites are cached by name alone, so pictures from the former directory have to be dropped here
// or they would still be returned.
void Sprites::SetAssetsDirectory(std::filesystem::path directory) {
    Platform::SetAssetsDirectory(std::move(directory));
    ClearCache();
}

std::filesystem::path Sprites::AssetsDirectory() {
    return Platform::AssetsDirectory();
}

// The same name gets the same colour in every run. Hue is 0 to 359, saturation 0.45 to 0.69 and
// value 0.80 to 0.94, which keeps the fill light enough for the dark label.
Color Sprites::PlaceholderColor(const std::string& name) {
    const uint32_t h = HashName(name);
    return FromHsv(static_cast<float>(h % 360), 0.45f + static_cast<float>((h >> 9) % 25) / 100.0f,
                   0.80f + static_cast<float>((h >> 17) % 15) / 100.0f);
}

// Accepts a null texture and then leaves rect at its default. The size has to be read before the
// pointer is moved into the sprite.
SpritePtr Sprites::FromTexture(TexturePtr texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    if (texture)
        s->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    s->texture = std::move(texture);
    return s;
}

// Never returns null: if even the placeholder can't be made, the result is a sprite without a
// texture. Repeated calls return the same shared sprite until the cache is cleared.
SpritePtr Sprites::Get(const std::string& name) {
    Registry& r = Reg();
    if (auto it = r.cache.find(name); it != r.cache.end()) return it->second;
    SpritePtr sprite;
    const std::filesystem::path assets = AssetsDirectory(), pictures = assets / "pictures";
    const auto exists = [](const std::filesystem::path& file) {
        // The error-code overload makes an unreadable path count as absent instead of throwing.
        std::error_code ec;
        return std::filesystem::is_regular_file(file, ec);
    };
    bool anyFile = false;  // a broken file is logged as an error where it is read
    if (!name.empty()) {
        if (const auto svg = pictures / (name + ".svg"); exists(svg)) {
            anyFile = true;
            sprite = LoadSvg(name, svg);
        }
        // Tried in order until one loads. A broken SVG does not end the search, so a PNG of the
        // same name can still stand in for it.
        for (const auto& png : {pictures / (name + ".png"), assets / (name + ".png")}) {
            if (sprite || !exists(png)) continue;
            anyFile = true;
            sprite = LoadPng(name, png);
        }
    }
    if (!sprite) {
        if (!anyFile) {
            // Once per name: the sprite is cached from here on.
            Log::Warning("Picture missing: \"" + name + "\" (no " + (pictures / (name + ".svg")).string() +
                         " or .png); drawn as a placeholder");
        }
        sprite = MakePlaceholder(name);
    }
    if (!sprite) sprite = FromTexture(nullptr, name);
    // Placeholders are cached too, so a file added later is not noticed until ClearCache.
    r.cache[name] = sprite;
    return sprite;
}

// Paints at once on the calling thread, unlike the deferred first raster in LoadSvg. Returns null
// on failure, and only successes are counted.
TexturePtr Sprites::Rasterise(const VectorPicture& picture, int width, int height, const std::string& name) {
    TexturePtr t = Texture::FromSurface(RasteriseSvg(picture.svg, width, height), name);
    if (t) ++Reg().rasterCount;
    return t;
}

uint64_t Sprites::RasterCount() {
    return Reg().rasterCount;
}

// Zero, negative and non-finite values are ignored. The scale sets the first raster size of SVGs
// loaded from now on; those already loaded adapt through Sprite::At.
void Sprites::SetScreenScale(float pixelsPerCanvasUnit) {
    if (!std::isfinite(pixelsPerCanvasUnit) || pixelsPerCanvasUnit <= 0) return;
    Registry& r = Reg();
    if (!r.scaleResetArmed) {  // a test's screen does not carry over into the next test
        r.scaleResetArmed = true;
        // The flag keeps repeated calls from registering more than one reset action; the action
        // clears it so that the next call registers again.
        ProcessState::OnReset([] {
            Reg().screenScale = 1;
            Reg().scaleResetArmed = false;
        });
    }
    r.screenScale = pixelsPerCanvasUnit;
}

float Sprites::ScreenScale() {
    return Reg().screenScale;
}

// Call once before the frame's draws. Without it the raster budget stays spent and the frame
// number stands still, so pending sizes never settle.
void Sprites::BeginFrame(bool still) {
    Registry& r = Reg();
    ++r.frame;
    r.still = still;
    r.rastersThisFrame = 0;
    r.pixelsThisFrame = 0;
}

void Sprites::SetPaintAhead(bool on) {
    Registry& r = Reg();
    if (r.paintAhead == on) return;
    r.paintAhead = on;
    if (!on) return;
    // Pictures loaded while this was off are caught up here: those whose raster is not ready yet
    // join the queue. Switching off leaves jobs already queued in place.
    for (const auto& [name, sprite] : r.cache) {
        if (!sprite->vector) continue;
        for (const auto& raster : sprite->vector->rasters)
            if (!raster.texture->Ready()) PaintAhead::Get().Queue(raster.texture);
    }
}

void Sprites::SetPlaceholderLabels(bool on) {
    Reg().labels = on;
    // Placeholders have their label painted in, so they must be made anew to show the change.
    ClearCache();
}

// Made on first use and held outside the name cache, so ClearCache does not discard it. If the
// texture can't be created, the sprite is still returned, without one.
SpritePtr Sprites::White() {
    Registry& r = Reg();
    if (!r.white) {
        TexturePtr t = Texture::Create(4, 4, "white");
        if (t) {
            SDL_FillRect(t->Surface(), nullptr, 0xFFFFFFFFu);
            t->MarkChanged();
        }
        r.white = FromTexture(t, "white");
    }
    return r.white;
}

// Drops only the cache's own references: sprites held elsewhere live on, and the next Get for such
// a name loads a separate new sprite.
void Sprites::ClearCache() {
    Reg().cache.clear();
}

}  // namespace Engine
