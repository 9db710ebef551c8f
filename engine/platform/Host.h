// What differs between the desktop build and the browser (WebAssembly) build, in one place: threads, the
// main loop, the network's state, downloads (Http in Network.h) and making saved files durable. Only the
// engine's platform pieces and the app's loop use it; nothing above them asks which build it is in.
#pragma once

#include <functional>

namespace Engine::Host {

// Whether this build can start threads. A browser build without shared memory cannot: work that would
// go to a worker thread is done on the calling thread instead, in the same order.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// Runs `frame` until it returns false, then `last`. On the desktop this is a plain loop and returns after
// `last`. In a browser each frame is handed to the browser's display refresh and this call does not return
// (the caller's stack is kept), so everything `frame` reads in the caller's scope stays alive.
void RunFrames(const std::function<bool()>& frame, const std::function<void()>& last);
// True where the host paces the frames to the display itself (the browser): the loop must not sleep.
bool PacesFrames();

// One look at whether a network is up: a non-loopback interface that is up and has an address on the
// desktop, the browser's online state in a browser.
bool NetworkUp();

// Called after each completed atomic write in the data directory: in a browser it flushes the data
// directory to the browser's persistent storage; on the desktop the write's own fsyncs did that.
void Persist();

}  // namespace Engine::Host
