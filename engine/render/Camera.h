// The screen and the orthographic main camera: the size of the screen in pixels, and the mapping
// between screen points (pixels, origin bottom-left, y up) and world points (world units).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

// The drawable area in pixels. The window sets it each frame; headless runs keep 1280 x 720 unless told.
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view's height, world units
    Color backgroundColor = Color::Hex(0xFFF4D6);

    // The first active, enabled camera of the current world; nullptr when there is none, in which case
    // the conversions below use a camera at the origin with the default size.
    static Camera* Main();

    // Screen point (pixels, origin bottom-left) -> world point at z 0, through the main camera.
    static Vec3 ScreenToWorld(Vec2 screen);
    static Vec2 WorldToScreen(Vec3 world);
    // World units -> target pixels (origin top-left, y down), for the draw list.
    static Affine2 WorldToPixels();
    // Screen points -> target pixels (overlay canvases draw in screen points).
    static Affine2 ScreenToPixels();
    static Color Background();  // the main camera's background, or the default
};

}  // namespace Engine
