// Whether the engine's user-interface and input modules are part of this tree. The framework pieces
// that stand on them (canvas look-ups, event-trigger helpers, KeepRatio, SafeArea, ButtonSound's click
// hook) are compiled only where they are.
#pragma once

#if __has_include("engine/ui/Canvas.h") && __has_include(                                     \
                                               "engine/ui/Button.h") &&                       \
                                               __has_include("engine/input/EventSystem.h") && \
                                                             __has_include("engine/render/Camera.h")
#define RT_HAS_UI 1
#else
#define RT_HAS_UI 0
#endif
