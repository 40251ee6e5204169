// The encoder's loop handling, checked by decoding like the game's player does.
#include "mp3_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "mp3_probe.h"

namespace sound {
namespace {

TEST(Mp3EncoderTest, InformationFrameChecksumIsCrc16Arc) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(lameTagCrc(check, sizeof check), 0xBB3D);  // the published check value
    EXPECT_EQ(lameTagCrc(check, 0), 0);
}

// A test tone that repeats exactly `periods` times in `n` samples, with a sharp edge in
// each period so that a damaged joint shows.
Audio periodicTone(size_t n, int periods, int channels) {
    Audio a;
    a.channels = channels;
    a.samples = Stereo(n);
    for (size_t i = 0; i < n; ++i) {
        const double phase = std::fmod(double(i) * periods / n, 1.0);
        const float v = static_cast<float>(0.5 * std::sin(kTwoPi * phase) + 0.2 * (phase < 0.5 ? 1 : -1));
        a.samples.left[i] = v;
        a.samples.right[i] = -v;
    }
    if (channels == 1) a.samples.right.clear();
    return a;
}

std::string temp(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("reefshot_sound_" + name)).string();
}

TEST(Mp3EncoderTest, ALoopDecodesToExactlyItselfAndJoinsCleanly) {
    for (int channels : {1, 2}) {
        const size_t n = 44100;  // one second, 200 periods of 220.5 samples
        const Audio tone = periodicTone(n, 200, channels);
        const auto mp3 = encodeMp3(tone, channels == 1 ? 64 : 96, true);
        ASSERT_TRUE(mp3.error.empty()) << mp3.error;
        const auto path = temp("loop" + std::to_string(channels) + ".mp3");
        ASSERT_TRUE(writeBytesAtomically(path, mp3.bytes).empty());
        const auto d = mp3probe::decode(path);
        ASSERT_TRUE(d.ok) << d.problem;
        ASSERT_EQ(d.channels, channels);
        // The decoder honoured the edited delay and padding: not one sample more or less.
        ASSERT_EQ(d.frames(), n);
        // Every sample, the joint included, is close to the original.
        double worst = 0, worstAtJoint = 0;
        for (size_t i = 0; i < n; ++i) {
            const double e = std::fabs(d.pcm[0][i] - tone.samples.left[i]);
            worst = std::max(worst, e);
            if (i < 64 || i >= n - 64) worstAtJoint = std::max(worstAtJoint, e);
        }
        EXPECT_LT(worst, 0.25) << channels << " channels";
        EXPECT_LT(worstAtJoint, 0.12) << channels << " channels: the loop clicks where it wraps";
        std::filesystem::remove(path);
    }
}

TEST(Mp3EncoderTest, AnEffectDecodesToItsOwnLength) {
    const size_t n = 5000;  // not a whole number of frames
    const Audio tone = periodicTone(n, 25, 1);
    const auto mp3 = encodeMp3(tone, 64, false);
    ASSERT_TRUE(mp3.error.empty()) << mp3.error;
    const auto walk = mp3probe::walkFrames(mp3.bytes);
    ASSERT_TRUE(walk.ok) << walk.problem;
    EXPECT_TRUE(walk.lameInfo);
    const auto path = temp("effect.mp3");
    ASSERT_TRUE(writeBytesAtomically(path, mp3.bytes).empty());
    const auto d = mp3probe::decode(path);
    ASSERT_TRUE(d.ok) << d.problem;
    EXPECT_EQ(d.frames(), n);
    std::filesystem::remove(path);
}

TEST(Mp3EncoderTest, RefusesNothingToEncode) {
    EXPECT_FALSE(encodeMp3(Audio{}, 64, false).error.empty());
    Audio lopsided;
    lopsided.channels = 2;
    lopsided.samples.left.assign(100, 0.f);
    EXPECT_FALSE(encodeMp3(lopsided, 96, true).error.empty());
}

}  // namespace
}  // namespace sound
