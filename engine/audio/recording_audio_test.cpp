/*
 * Checks the recording backend from three sides: the list of requests, the music state and the
 * handling of names without a file; a last test covers swapping the process-wide backend. Only the
 * missing-file test passes a resolver, so the names in the others need no files on disk. That test
 * fills its own folders and resolves names through resourceResolver().
 */
#include "engine/audio/recording_audio.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio_test_files.h"
#include "engine/resource/missing_names.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Kind = AudioRequest::Kind;

// Makes a file that exists but is no real sound, which is enough because the recording backend
// only asks whether the name resolves. The parent directories come first, since ofstream doesn't
// create them.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(RecordingAudio, KeepsEveryRequestWithItsParameters) {
    RecordingAudio audio;
    EXPECT_TRUE(audio.preloadEffect("music/coin1.mp3"));
    EffectId loopId = audio.playEffect("music/laser.mp3", true, 1.5f, -0.5f, 0.25f);
    // Played with the defaults, so that r[2] below can check what playEffect() fills in.
    EffectId onceId = audio.playEffect("music/coin1.mp3");
    audio.stopEffect(loopId);
    audio.stopAllEffects();
    audio.playBackgroundMusic("music/bgmusic4.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();

    EXPECT_NE(loopId, kNoEffect);
    EXPECT_NE(onceId, loopId);
    const auto& r = audio.requests();
    ASSERT_EQ(r.size(), 9u);
    std::vector<Kind> kinds;
    // Gathering the kinds lets one comparison check the order of all nine calls.
    for (const auto& q : r) kinds.push_back(q.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PreloadEffect, Kind::PlayEffect, Kind::PlayEffect,
                                        Kind::StopEffect, Kind::StopAllEffects, Kind::PlayMusic,
                                        Kind::PauseMusic, Kind::ResumeMusic, Kind::StopMusic}));
    EXPECT_EQ(r[1].name, "music/laser.mp3");
    EXPECT_TRUE(r[1].loop);
    EXPECT_FLOAT_EQ(r[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(r[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(r[1].gain, 0.25f);
    EXPECT_FALSE(r[2].loop);
    EXPECT_FLOAT_EQ(r[2].pitch, 1.0f);
    EXPECT_FLOAT_EQ(r[2].pan, 0.0f);
    EXPECT_FLOAT_EQ(r[2].gain, 1.0f);
    // The stop request carries the id of the effect it was asked to stop, here the looping one.
    EXPECT_EQ(r[3].id, loopId);
    EXPECT_EQ(audio.playedEffects(), (std::vector<std::string>{"music/laser.mp3", "music/coin1.mp3"}));
}

TEST(RecordingAudio, MusicStateFollowsTheRequests) {
    RecordingAudio audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.playBackgroundMusic("music/Match_loading.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.musicLooping());

    audio.playBackgroundMusic("music/bgmusic6.mp3", true);  // replaces the first track
    EXPECT_EQ(audio.musicName(), "music/bgmusic6.mp3");
    EXPECT_TRUE(audio.musicLooping());

    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.musicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicName(), "music/bgmusic6.mp3") << "a stopped track stays loaded";

    audio.pauseBackgroundMusic();  // nothing plays: nothing to pause
    // Resuming after a stop must not bring the track back: it clears only the paused flag.
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.playedMusic(),
              (std::vector<std::string>{"music/Match_loading.mp3", "music/bgmusic6.mp3"}));
}

TEST(RecordingAudio, MissingFilesPlayNothingAndAreReportedOnce) {
    testing::AudioTestFolders folders;
    touch(folders.resources() / "music/coin1.mp3");
    touch(folders.resources() / "music/bgmusic4.mp3");
    touch(folders.writable() / "music/room5.mp3");  // unpacked from a room package
    // The resolver must find room5.mp3 although it was put only in the writable folder.
    RecordingAudio audio(resourceResolver());

    EXPECT_FALSE(audio.preloadEffect("music/nothere.mp3"));
    EXPECT_EQ(audio.playEffect("music/nothere.mp3"), kNoEffect);
    EXPECT_EQ(audio.playEffect("music/nothere.mp3"), kNoEffect);
    EXPECT_NE(audio.playEffect("music/coin1.mp3"), kNoEffect);
    EXPECT_NE(audio.playEffect("music/room5.mp3"), kNoEffect);

    EXPECT_EQ(audio.playedEffects(),
              (std::vector<std::string>{"music/coin1.mp3", "music/room5.mp3"}));
    // Three requests for the same missing name, one preload and two plays, leave one entry and one
    // log line.
    EXPECT_EQ(MissingNames::list(), (std::vector<MissingName>{{"sound", "music/nothere.mp3"}}));
    EXPECT_EQ(folders.logged("music/nothere.mp3"), 1u);
    // Request 0 is the preload, so index 1 is the first failed play.
    EXPECT_FALSE(audio.requests()[1].found);

    // A missing track still replaces the one playing: what follows is silence.
    audio.playBackgroundMusic("music/bgmusic4.mp3", true);
    audio.playBackgroundMusic("music/gone.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicName(), "");
    EXPECT_EQ(audio.playedMusic(), std::vector<std::string>{"music/bgmusic4.mp3"});
    EXPECT_TRUE(MissingNames::contains("sound", "music/gone.mp3"));
}

TEST(AudioInstance, InstallReturnsThePreviousBackendAndNullRestoresADefault) {
    auto mine = std::make_shared<RecordingAudio>();
    // `previous` is kept so the last line can put it back for later tests in the same process.
    auto previous = Audio::install(mine);
    Audio::instance().playEffect("music/a.mp3");
    EXPECT_EQ(mine->playedEffects(), std::vector<std::string>{"music/a.mp3"});

    // Installing null returns `mine` and puts a new RecordingAudio in its place; the two checks
    // below tell the new one by its address and its type.
    EXPECT_EQ(Audio::install(nullptr), mine);
    EXPECT_NE(&Audio::instance(), mine.get());
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&Audio::instance()), nullptr);
    Audio::install(previous);
}

}  // namespace
}  // namespace eng
