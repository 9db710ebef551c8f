// Letter-by-letter text: the part of a rich-text string a reader sees after n letters, with its
// markup kept whole. Pure functions over UTF-8 strings; the typed-text tween writes their result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {

// Letters of `text` a reader sees: code points outside rich-text tags. A tag is "<name>", "<name=value>"
// or "</name>" with a name of letters; any other '<' is a letter.
size_t VisibleLetterCount(std::string_view text);
// Code points of `text`, tags included.
size_t CodePointCount(std::string_view text);
// The first `letters` visible letters of `text` with every tag met on the way, and closing tags for
// the tags still open ("Hi <color=red>Bob</color>" at 4 gives "Hi <color=red>B</color>").
std::string TypedTextPrefix(std::string_view text, size_t letters);

// Writes `text` letter by letter through `write` over `duration` seconds, ease Linear, starting from
// nothing; each step writes TypedTextPrefix. `owner` (the label) ends the tween quietly when destroyed.
Tween TweenTypedText(const Object* owner, std::function<void(const std::string&)> write, std::string text,
                     float duration);

}  // namespace Engine
