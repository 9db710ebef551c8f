// The tutorial pointer's gesture kinds, and the direction and orientation names its swipe demonstrations
// are armed with.
#pragma once

namespace Veko::Tutorial {

// Hold, Click and PointAt show the hand; Spin and SpinFlat show the spin arrow.
enum class Gesture { Hold = 0, Click = 1, PointAt = 2, Spin = 3, SpinFlat = 4 };

}  // namespace Veko::Tutorial

namespace Veko::Common {

enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
enum class Orientation { Horizontal = 0, Vertical = 1 };

}  // namespace Veko::Common
