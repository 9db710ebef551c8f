/*
 * Checks that tagged text cut after a number of visible letters keeps balanced markup, and that
 * the letter count skips tags while the code point count includes them.
 */
#include <gtest/gtest.h>

#include "engine/tween/TypedText.h"

using namespace Engine;

TEST(TypedText, PrefixKeepsTagsWholeAndClosesWhatIsOpen) {
    struct Case {
        const char* text;
        size_t letters;
        const char* expected;
    };
    // With 3 letters the prefix stops before the colour tag, since nothing inside it shows yet;
    // with 4 it opens the tag, takes the B and adds the closing tag.
    const Case cases[] = {
        {"Hello", 0, ""},
        {"Hello", 3, "Hel"},
        {"Hello", 99, "Hello"},
        {"Hi <color=red>Bob</color>!", 3, "Hi "},
        {"Hi <color=red>Bob</color>!", 4, "Hi <color=red>B</color>"},
        {"Hi <color=red>Bob</color>!", 6, "Hi <color=red>Bob</color>"},
        {"Hi <color=red>Bob</color>!", 7, "Hi <color=red>Bob</color>!"},
        {"<color=#FF0000>a<b>bc</b></color>", 2, "<color=#FF0000>a<b>b</b></color>"},
        {"a < b", 3, "a <"},  // a '<' that starts no tag is a letter
        {"<3 you", 2, "<3"},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},  // letters are code points, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.letters));
        EXPECT_EQ(TypedTextPrefix(c.text, c.letters), c.expected);
    }
}

TEST(TypedText, CountsOnlyVisibleLetters) {
    EXPECT_EQ(VisibleLetterCount("Hi <color=red>Bob</color>!"), 7u);
    // Tags count here: 3 + 11 + 3 + 8 + 1 = 26, against 3 + 3 + 1 = 7 visible letters.
    EXPECT_EQ(CodePointCount("Hi <color=red>Bob</color>!"), 26u);
    EXPECT_EQ(VisibleLetterCount("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(VisibleLetterCount(""), 0u);
}
