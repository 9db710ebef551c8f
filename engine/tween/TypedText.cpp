/*
 * Reveals tagged text letter by letter through a float tween running from 0 to the number of
 * visible letters. Each step turns the value into a whole count, and a change of count rebuilds
 * the prefix from the full text and hands it to the writer. Counting and cutting share one tag
 * scanner and one UTF-8 step, so both agree on what a letter is.
 */
#include "engine/tween/TypedText.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace Engine {

namespace {

struct Tag {
    size_t length = 0;  // bytes, 0 when the text at this point is not a tag
    bool closing = false;
    std::string_view name;
};

// Accepts `<name>`, `</name>` and `<name=value>`; anything else yields length 0 and is shown as
// letters. `<b=1>` gives length 5, while `<b` without its `>` gives 0. The name is a view into
// `text`.
Tag ReadTag(std::string_view text, size_t at) {
    Tag tag;
    if (at >= text.size() || text[at] != '<') return tag;
    size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    if (i == nameStart) return {};
    tag.name = text.substr(nameStart, i - nameStart);
    if (!tag.closing && i < text.size() && text[i] == '=') {
        while (i < text.size() && text[i] != '>' && text[i] != '<') ++i;
    }
    if (i >= text.size() || text[i] != '>') return {};
    tag.length = i + 1 - at;
    return tag;
}

// Needs `at` inside the text. The result is at least 1, so scanning loops advance even on a stray
// byte, and a sequence cut off by the end is clamped.
size_t CodePointLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t n = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 1;
    return at + n <= text.size() ? n : text.size() - at;
}

}  // namespace

size_t CodePointCount(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i += CodePointLength(text, i)) ++n;
    return n;
}

size_t VisibleLetterCount(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        Tag tag = ReadTag(text, i);
        if (tag.length > 0) {
            i += tag.length;
            continue;
        }
        i += CodePointLength(text, i);
        ++n;
    }
    return n;
}

std::string TypedTextPrefix(std::string_view text, size_t letters) {
    std::string out;
    std::vector<std::string_view> open;
    size_t shown = 0;
    for (size_t i = 0; i < text.size();) {
        Tag tag = ReadTag(text, i);
        if (tag.length > 0) {
            // Tags right after the last letter shown still belong to it only when they close something.
            if (shown == letters && !tag.closing) break;
            out.append(text.substr(i, tag.length));
            if (tag.closing) {
                // Searches from the innermost tag, so a misnested closer removes its nearest
                // namesake; one without a match changes nothing here.
                for (size_t k = open.size(); k-- > 0;) {
                    if (open[k] == tag.name) {
                        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                        break;
                    }
                }
            } else {
                open.push_back(tag.name);
            }
            i += tag.length;
            continue;
        }
        if (shown == letters) break;
        const size_t n = CodePointLength(text, i);
        out.append(text.substr(i, n));
        i += n;
        ++shown;
    }
    // Closes what the cut left open, innermost first: one letter of `<b><i>Hi</i></b>` gives
    // `<b><i>H</i></b>`.
    for (size_t k = open.size(); k-- > 0;) {
        out += "</";
        out.append(open[k]);
        out += '>';
    }
    return out;
}

Tween TweenTypedText(const Object* owner, std::function<void(const std::string&)> write, std::string text,
                     float duration) {
    const auto letters = static_cast<float>(VisibleLetterCount(text));
    // Starts at a count no text reaches, so the first step writes even when it shows 0 letters.
    auto shown = std::make_shared<size_t>(static_cast<size_t>(-1));
    Tween tween = Tweens::To<float>(
        owner, [] { return 0.0f; },
        [write = std::move(write), text = std::move(text), shown](float v) {
            // The small offset keeps a rounded 2.99999 from truncating to 2; the clamp keeps
            // negatives out of the unsigned cast.
            const auto n = static_cast<size_t>(std::max(0.0f, v) + 1e-4f);
            if (n == *shown || !write) return;
            *shown = n;
            write(TypedTextPrefix(text, n));
        },
        letters, duration);
    tween.SetEase(Ease::Linear);
    return tween;
}

}  // namespace Engine
