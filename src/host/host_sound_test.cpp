/*
 * Follows the host's sound switch from the bridge callback through the game's statics to the
 * recorded audio. Switching off must leave running music alone but keep new music from starting;
 * switching on must let effects play again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/game_begin_services.h"
#include "data/game_begin_sound.h"
#include "engine/audio/recording_audio.h"
#include "host/host_bridge.h"
#include "state/game_begin_state.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"

namespace {

// The host's sound switch acting on the game's real switches and sound rules.
class HostSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The audio is process-wide, so the one replaced here is kept for TearDown() to put back.
        m_previous = eng::Audio::install(m_audio);
        resetGameStatics();
    }
    void TearDown() override { eng::Audio::install(m_previous); }

    std::shared_ptr<eng::RecordingAudio> m_audio = std::make_shared<eng::RecordingAudio>();
    std::shared_ptr<eng::Audio> m_previous;
};

TEST_F(HostSoundTest, HostSwitchingSoundOffLeavesTheMusicPlaying) {
    // A bridge of its own, so no queued callbacks or targets are shared with the process-wide one.
    host::HostBridge bridge;
    host::HostTargets targets;
    targets.canPlayMusic = &GameBeginState::canPlayMusic;
    targets.canPlaySound = &GameBeginState::canPlaySound;
    targets.hall_bShengyinShow = &GameHallState::hall_bShengyinShow;
    bridge.setTargets(targets);

    GameBeginServices::playMusic("", 6);
    bridge.ReturnYinYue(0);
    // ReturnYinYue() only queues its effect; the switches change here.
    bridge.pump();
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    EXPECT_STREQ(SoundButton::pictures().normal, "hall_menu_shengyin_g.png");
    // Asked for while switched off: the number stays 6 and no second track is recorded.
    GameBeginServices::playMusic("", 4);
    EXPECT_EQ(GameBeginState::musicNum, 6);
    EXPECT_EQ(m_audio->playedMusic(), std::vector<std::string>{"music/matchtimeover.mp3"});

    bridge.ReturnYinYue(1);
    bridge.pump();
    GameBeginServices::playSound("coin1.mp3");
    EXPECT_EQ(m_audio->playedEffects(), std::vector<std::string>{"music/coin1.mp3"});
}

}  // namespace
