// A small skeleton model for tests: root -> body -> arm, two slots, a skin pair and four animations with
// known keys ("wave" 1 s one-shot keys, "blink" stepped attachment, "fade" colour, "beats" events).
#pragma once

#include <memory>

#include "engine/skeleton/SkeletonData.h"

namespace Testing {

// The tests' expected numbers are worked out from these keys, so editing one shifts results
// elsewhere. Durations come from the last key, except for blink, which declares 0.6 s although its
// keys stop at 0.4. Both slots hang on the body bone, so they move and scale with it. The pointer
// is inline because the pointer itself is not const: without that, including this header in two
// source files would define it twice and fail to link.
inline const char* kTestSkeletonJson = R"({
  "name": "Tester",
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 1},
    {"name": "arm", "parent": "body", "x": 1, "rotation": 0}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "eyes", "bone": "body", "attachment": "eyes_open", "color": "ffffffff"}
  ],
  "attachments": {
    "body": {"picture": "Tester/body", "width": 2, "height": 2},
    "body_dirty": {"picture": "Tester/body_dirty", "width": 2, "height": 2},
    "eyes_open": {"picture": "Tester/eyes_open", "y": 0.5, "width": 1, "height": 0.5},
    "eyes_closed": {"picture": "Tester/eyes_closed", "y": 0.5, "width": 1, "height": 0.2}
  },
  "skins": {
    "clean": {},
    "dirty": {"body": {"body": "body_dirty"}}
  },
  "animations": {
    "wave": {"bones": {
      "arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}, {"time": 1, "value": 0}]},
      "body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 2, "y": 0}],
               "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 0.5}]}
    }},
    "blink": {"slots": {"eyes": {"attachment": [{"time": 0.2, "name": "eyes_closed"}, {"time": 0.4, "name": "eyes_open"}]}},
              "duration": 0.6},
    "fade": {"slots": {"eyes": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 2, "color": "ffffff00"}]}}},
    "step": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0, "curve": "stepped"}, {"time": 1, "value": 40}]}}},
    "beats": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}},
              "events": [{"time": 0.25, "name": "a"}, {"time": 0.75, "name": "b"}]}
  }
})";

// Parses the text anew on each call, so callers never share a model and may change theirs. The
// result is null if the text no longer parses, so check it before use.
inline std::shared_ptr<Engine::SkeletonData> TestSkeletonData() {
    return Engine::SkeletonData::Parse(kTestSkeletonJson, "Tester");
}

}  // namespace Testing
