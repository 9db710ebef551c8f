/*
 * Converts between screen points, world points and target pixels, using the main camera's centre
 * and half-height and a screen size held in two globals. Each conversion asks for the camera
 * afresh, so it follows a camera that has moved or a size set since the last call. Height alone
 * sets the scale; width only places the centre.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
int gWidth = 1280, gHeight = 720;

struct View {
    Vec2 center;
    float size;
};
View MainView() {
    // The floor on the size keeps the conversions from dividing by zero.
    if (Camera* c = Camera::Main())
        return {c->GetNode()->Position().xy(), std::max(c->orthographicSize, 1e-4f)};
    return {{0, 0}, 5};
}
}  // namespace

int Screen::Width() {
    return gWidth;
}
int Screen::Height() {
    return gHeight;
}
void Screen::SetSize(int width, int height) {
    gWidth = std::max(1, width);
    gHeight = std::max(1, height);
}

Camera* Camera::Main() {
    World* w = World::Current();
    if (w == nullptr) return nullptr;
    // Asked many times a frame (every conversion); the last answer stands while it is still usable.
    // With no camera, the answer stands until the tree changes.
    static Ref<Camera> cached;
    static uint64_t cachedWorld = 0;
    static uint64_t cachedVersion = 0;
    // A new world, or a held camera that is no longer usable, leads to a fresh search; enabling
    // another camera doesn't displace a usable one.
    if (cachedWorld == w->Serial()) {
        if (cached && cached->IsActiveAndEnabled()) return cached.Get();
        if (!cached && cachedVersion == w->StructureVersion()) return nullptr;
    }
    cached = nullptr;
    cachedWorld = w->Serial();
    cachedVersion = w->StructureVersion();
    for (Camera* c : w->FindObjectsOfType<Camera>()) {
        if (c->IsActiveAndEnabled()) {
            cached = c;
            return c;
        }
    }
    return nullptr;
}

Vec3 Camera::ScreenToWorld(Vec2 screen) {
    const View v = MainView();
    // At height 720 and size 5, 360 pixels above the middle is 5 units up.
    const float unitsPerPixel = 2 * v.size / static_cast<float>(gHeight);
    return Vec3(v.center + (screen - Vec2(gWidth * 0.5f, gHeight * 0.5f)) * unitsPerPixel);
}

Vec2 Camera::WorldToScreen(Vec3 world) {
    const View v = MainView();
    const float pixelsPerUnit = static_cast<float>(gHeight) / (2 * v.size);
    return (world.xy() - v.center) * pixelsPerUnit + Vec2(gWidth * 0.5f, gHeight * 0.5f);
}

Affine2 Camera::WorldToPixels() {
    const View v = MainView();
    const float k = static_cast<float>(gHeight) / (2 * v.size);
    // The negative y scale turns the axis over: with the centre at 0, world y 5 lands on row 0.
    return {k, 0, 0, -k, gWidth * 0.5f - v.center.x * k, gHeight * 0.5f + v.center.y * k};
}

Affine2 Camera::ScreenToPixels() {
    return {1, 0, 0, -1, 0, static_cast<float>(gHeight)};
}

Color Camera::Background() {
    Camera* c = Main();
    return c ? c->backgroundColor : Color::Hex(0xFFF4D6);
}

}  // namespace Engine
