/*
 * Runs the SDL_mixer backend against SDL's dummy driver with small generated files. The fixture
 * writes the files and selects the driver before each test, since SDL reads the variable when
 * open() starts the audio subsystem. The tests cover playing and stopping, names that cannot be
 * played, the one-device rule and the recording fallback. Each test lets go of its device on
 * leaving, which frees the process-wide slot for the next one.
 */
#include "engine/audio/sdl_mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/audio_test_files.h"
#include "engine/audio/recording_audio.h"
#include "engine/resource/missing_names.h"

namespace eng {
namespace {

// A resources folder with a WAV effect, an MP3 track and a file that is not audio, and
// the dummy driver, which needs no sound card: this runs the same on CI and under Xvfb.
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::writeToneWav(m_folders.resources() / "music/tone.wav");
        testing::writeToneMp3(m_folders.resources() / "music/tone.mp3");
        std::ofstream(m_folders.resources() / "music/broken.mp3") << "this is not a sound";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The variable belongs to the whole process, so it must not leak into later tests.
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    testing::AudioTestFolders m_folders;
};

TEST_F(SdlMixerAudioTest, PlaysAGeneratedWavAndMp3OnTheDummyDevice) {
    auto audio = SdlMixerAudio::open(resourceResolver());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->driverName(), "dummy");

    EXPECT_TRUE(audio->preloadEffect("music/tone.wav"));
    EXPECT_TRUE(audio->preloadEffect("music/tone.mp3"));
    // Looping effects, so that the check cannot race the end of a short sound.
    EffectId wav = audio->playEffect("music/tone.wav", true, 1.0f, -1.0f, 0.5f);
    // The two effects sit at opposite pan limits, so both branches of the panning formula run.
    EffectId mp3 = audio->playEffect("music/tone.mp3", true, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(wav, kNoEffect);
    ASSERT_NE(mp3, kNoEffect);
    EXPECT_NE(wav, mp3);
    EXPECT_TRUE(audio->isEffectPlaying(wav));
    audio->stopEffect(wav);
    EXPECT_FALSE(audio->isEffectPlaying(wav));
    // Shows that stopEffect() halts just the channel whose entry matches the id.
    EXPECT_TRUE(audio->isEffectPlaying(mp3)) << "stopping one effect leaves the others";
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(mp3));

    audio->playBackgroundMusic("music/tone.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // A paused track counts as not playing, though it stays loaded and resumes below.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("music/tone.wav", true);  // replaces the track
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Stopping keeps the track and its name, so this call skips the load and only starts playback.
    audio->playBackgroundMusic("music/tone.wav", true);  // the stopped track plays again
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(MissingNames::list().empty());
}

TEST_F(SdlMixerAudioTest, MissingAndUndecodableFilesPlayNothingAndAreReportedOnce) {
    auto audio = SdlMixerAudio::open(resourceResolver());
    ASSERT_NE(audio, nullptr);

    EXPECT_FALSE(audio->preloadEffect("music/nothere.mp3"));
    EXPECT_EQ(audio->playEffect("music/nothere.mp3"), kNoEffect);
    EXPECT_EQ(audio->playEffect("music/broken.mp3"), kNoEffect);
    // The repeat reaches the loader again because failures are not cached; the checks below expect
    // it to add no second report.
    EXPECT_EQ(audio->playEffect("music/broken.mp3"), kNoEffect);
    // Each name is expected once, in the order of its first failure, although both were requested
    // twice.
    EXPECT_EQ(MissingNames::list(), (std::vector<MissingName>{{"sound", "music/nothere.mp3"},
                                                              {"sound", "music/broken.mp3"}}));
    EXPECT_EQ(m_folders.logged("music/nothere.mp3"), 1u);
    EXPECT_EQ(m_folders.logged("would not decode"), 1u);

    audio->playBackgroundMusic("music/tone.mp3", true);
    // The running track is freed before the missing name is resolved, so nothing is left playing.
    audio->playBackgroundMusic("music/nothere.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "a missing track replaces the old one";
    audio->stopEffect(kNoEffect);  // harmless
}

TEST_F(SdlMixerAudioTest, OnlyOneDeviceAtATimeAndItCanBeReopened) {
    auto first = SdlMixerAudio::open(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SdlMixerAudio::open(nullptr), nullptr);
    // Drops the last owner, which closes the device and clears the open flag.
    first.reset();
    // The returned pointer is a temporary, so this device closes again at the end of the
    // statement.
    EXPECT_NE(SdlMixerAudio::open(nullptr), nullptr);
}

TEST_F(SdlMixerAudioTest, NoDeviceFallsBackToRecordingWithALogLine) {
    // Overrides the driver chosen in SetUp(), so starting SDL audio fails and the fallback is
    // taken.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = openDeviceAudio(resourceResolver());
    ASSERT_NE(audio, nullptr);
    auto* recording = dynamic_cast<RecordingAudio*>(audio.get());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(m_folders.logged("without sound"), 1u);
    // The fallback still resolves names, so a headless run can list what is missing.
    EXPECT_NE(recording->playEffect("music/tone.wav"), kNoEffect);
    EXPECT_EQ(recording->playEffect("music/nothere.wav"), kNoEffect);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Succeeds only if the failed attempt above released the open flag. No resolver is needed, as
    // nothing is played.
    auto device = openDeviceAudio(nullptr);
    EXPECT_NE(dynamic_cast<SdlMixerAudio*>(device.get()), nullptr)
        << "a failed attempt leaves SDL usable";
}

}  // namespace
}  // namespace eng
