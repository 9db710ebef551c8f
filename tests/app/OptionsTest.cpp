/*
 * Feeds argument lists straight to ParseOptions and inspects the two halves of its result: the
 * options it filled in and the error text, which is empty on success. Tests of accepted flags look
 * at the error first, so that a refusal is reported as such and not as a wrong value. Tests of
 * refused flags mostly look for a fragment of the message, which leaves the wording around it free
 * to change.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using App::ParseOptions;

TEST(Options, UnderstandsEveryFlag) {
    auto r = ParseOptions({"--headless", "--frames", "120", "--seconds", "2.5", "--seed", "9", "--data-dir",
                           "/tmp/x", "--scene", "gallery"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.scene, "gallery");
    EXPECT_FALSE(r.options.help);
}

TEST(Options, DefaultsToAWindowWithNoLimits) {
    auto r = ParseOptions({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    // Without the flag there is no value at all, which is different from a limit of 0 frames.
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_EQ(r.options.width, 1280);
    EXPECT_EQ(r.options.height, 720);
}

TEST(Options, RejectsBadFlagsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Numbers must be readable as a whole, so "1s" fails although it starts with a digit, and inf,
    // nan and hexadecimal are refused as well. The rows about --screenshot-at, --autoplay and
    // --shots hold well-formed flags that fail only because the flag they depend on is absent.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--seconds", "1s"}, "--seconds needs a number"},
        {{"--seconds", "-2"}, "--seconds needs a number"},
        {{"--seed", "x"}, "--seed needs a whole number"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--seconds", "inf"}, "--seconds needs a number"},
        {{"--seconds", "nan"}, "--seconds needs a number"},
        {{"--seconds", "0x10"}, "--seconds needs a number"},
        {{"--tap", "Screens/Intro/PlayButton@1e999"}, "--tap needs NODE@SECONDS"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs at least one frame"},
        {{"--screenshot-at", "2"}, "--screenshot-at needs --screenshot"},
        {{"--minigame", "pool"}, "--minigame needs one of bath, laundry, dining, bedtime, not 'pool'"},
        {{"--autoplay"}, "--autoplay needs --minigame"},
        {{"--minigame", "bath", "--shots", "shots"}, "--shots needs --autoplay"},
    };
    for (const Case& c : cases) {
        auto r = ParseOptions(c.args);
        // A command line that is wrongly accepted fails here too, because its empty error cannot
        // contain the fragment.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(Options, AMiniGameOpensByItsNameAndPlaysItselfWithShots) {
    auto r = ParseOptions({"--minigame", "dining", "--autoplay", "--shots", "out"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.minigame, "dining");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.shots, "out");
}

TEST(Options, ScreenshotFlagsTakeAPathAndGameSeconds) {
    auto r = ParseOptions({"--screenshot", "out.png", "--screenshot-at", "1.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.screenshot, "out.png");
    EXPECT_DOUBLE_EQ(r.options.screenshotAt, 1.5);
    // --screenshot is absent here as well, yet the complaint about the unreadable number must
    // still appear.
    EXPECT_NE(ParseOptions({"--screenshot-at", "soon"}).error.find("--screenshot-at needs a number"),
              std::string::npos);
    EXPECT_NE(ParseOptions({"--screenshot"}).error.find("--screenshot needs a value"), std::string::npos);
}

TEST(Options, TapsNameANodeAndAGameTimeInTheOrderGiven) {
    auto r = ParseOptions({"--tap", "Screens/Intro/PlayButton@3", "--tap", "Screens/Menu/AlbumButton@5.5"});
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.options.taps.size(), 2u);
    // The two taps differ in both node and time, so checking one half of each is enough to notice
    // a swapped order.
    EXPECT_EQ(r.options.taps[0].first, "Screens/Intro/PlayButton");
    EXPECT_DOUBLE_EQ(r.options.taps[1].second, 5.5);
    // In turn: no time, no node, and a time that is not a number.
    for (const char* bad : {"Screens/Intro/PlayButton", "@3", "Node@soon"}) {
        EXPECT_NE(ParseOptions({"--tap", bad}).error, "") << bad;
    }
}

TEST(Options, TheHelpListsEveryScene) {
    // Each name is sought with its quotes, so a word such as drag elsewhere in the help text does
    // not count.
    for (const char* scene : {"First", "Loading", "SampleScene", "gallery", "characters", "sounds", "drag"})
        EXPECT_NE(App::Usage().find(std::string("\"") + scene + "\""), std::string::npos) << scene;
}

TEST(Options, SizeTakesWidthByHeightInPixels) {
    auto r = ParseOptions({"--size", "1024x768"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.width, 1024);
    EXPECT_EQ(r.options.height, 768);
    // Missing halves, a wrong separator, a zero and a negative side, then well-formed sizes that
    // are refused for being too large or too small.
    for (const char* bad : {"1024", "x768", "1024x", "1024*768", "0x768", "1024x-5", "99999x768", "12x10"}) {
        EXPECT_NE(ParseOptions({"--size", bad}).error.find("--size needs WIDTHxHEIGHT"), std::string::npos)
            << bad;
    }
}
