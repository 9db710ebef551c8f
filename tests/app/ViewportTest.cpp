#include <gtest/gtest.h>

#include "app/App.h"

using App::GameViewport;
using App::Viewport;

TEST(GameViewport, FillsTabletShapesAndLetterboxesPortraitAndSquareOutputsAtFourByThree) {
    struct Case {
        int w, h;
        Viewport expected;
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},      // 4:3
        {1280, 800, {0, 0, 1280, 800}},      // 16:10
        {2520, 1080, {0, 0, 2520, 1080}},    // 21:9
        {720, 1280, {0, 370, 720, 540}},     // portrait phone: landscape 4:3 band in the middle
        {1000, 1000, {0, 125, 1000, 750}},   // square
        {3840, 1080, {660, 0, 2520, 1080}},  // wider than 21:9: bars at the sides
        {0, 0, {0, 0, 1, 1}},                // a degenerate output still has a pixel
    };
    for (const Case& c : cases) {
        const Viewport v = GameViewport(c.w, c.h);
        EXPECT_EQ(v, c.expected) << c.w << "x" << c.h << " gave " << v.x << "," << v.y << " " << v.width
                                 << "x" << v.height;
    }
}
