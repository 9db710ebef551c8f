/*
 * Parses command lines carrying the audio capture and offline flags, checking the stored values,
 * the missing-value error and the online default.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

TEST(Options, UnderstandsTheAudioOutAndOfflineFlags) {
    auto r = App::ParseOptions({"--audio-out", "mix.wav", "--offline"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.audioOut, "mix.wav");
    EXPECT_TRUE(r.options.offline);
    EXPECT_EQ(App::ParseOptions({"--audio-out"}).error, "--audio-out needs a value");
    EXPECT_FALSE(App::ParseOptions({}).options.offline);
}
