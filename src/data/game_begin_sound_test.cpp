/*
 * Checks the sound rules at two levels. The choosing functions are called directly with
 * hand-picked draws, and the services and the sound button run against a recording audio backend
 * whose requests are then compared. Where a service draws a number, the test predicts it from a
 * second generator with the same seed, so expectations follow the draw and not a fixed track name.
 */
#include "data/game_begin_sound.h"

#include <gtest/gtest.h>

#include "data/game_begin_services.h"
#include "state/game_begin_state.h"
#include "engine/audio/recording_audio.h"
#include "engine/base/random.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"

namespace {

using Kind = eng::AudioRequest::Kind;

// Every test starts from a fresh launch: sound on, musicNum 1, a recording backend.
class GameBeginSoundTest : public ::testing::Test {
protected:
    // install hands back the backend it replaces; it is kept so that TearDown can put it back for
    // whatever runs next in the process.
    void SetUp() override {
        m_previous = eng::Audio::install(m_audio);
        resetGameStatics();
        eng::Random::instance().seed(kSeed);
    }
    void TearDown() override { eng::Audio::install(m_previous); }

    // The first draw the game will make after SetUp.
    static float firstDraw() { return eng::Random(kSeed).uniform01(); }

    // Seeds both the game's generator and the separate ones that predict its draws. The
    // predictions hold for as long as both use the same seed.
    static constexpr uint32_t kSeed = 20240601;
    std::shared_ptr<eng::RecordingAudio> m_audio = std::make_shared<eng::RecordingAudio>();
    std::shared_ptr<eng::Audio> m_previous;
};

TEST(MusicTrackFor, ScenesCodesPickTheirTracks) {
    struct Case {
        int code;
        float r;
        const char* track;  // null: no music
    };
    // The draws sit close to each threshold. For code 1 they fall halfway between whole values of
    // x, as 0.325 * 100 = 32.5, so float rounding cannot push the truncated x over a limit.
    const Case cases[] = {
        {1, 0.0f, "music/bgmusic4.mp3"},    {1, 0.325f, "music/bgmusic4.mp3"},  // x = 32
        {1, 0.335f, "music/bgmusic6.mp3"},  {1, 0.655f, "music/bgmusic6.mp3"},  // x = 33, 65
        {1, 0.665f, "music/bgmusic8.mp3"},  {1, 1.0f, "music/bgmusic8.mp3"},    // x = 66, 100
        {2, 0.0f, "music/bgmusic1.mp3"},    {2, 0.12f, "music/bgmusic1.mp3"},   // x = 9
        {2, 0.13f, "music/bgmusic2.mp3"},   {2, 0.25f, "music/bgmusic3.mp3"},   // x = 10, 20
        {2, 0.38f, "music/bgmusic5.mp3"},   {2, 0.5f, "music/bgmusic9.mp3"},    // x = 30, 40
        {2, 0.63f, "music/bgmusic10.mp3"},  {2, 0.76f, "music/bgmusic11.mp3"},  // x = 50, 60
        {2, 0.88f, "music/bgmusic8.mp3"},   {2, 0.999f, "music/bgmusic8.mp3"},  // x = 70, 79
        {2, 1.0f, nullptr},                                                      // x = 80
        {4, 0.5f, "music/Match_baoming.mp3"}, {5, 0.5f, "music/Match_loading.mp3"},
        {6, 0.5f, "music/matchtimeover.mp3"}, {7, 0.5f, "music/yuanzhengbgm.mp3"},
        {3, 0.5f, nullptr}, {0, 0.5f, nullptr}, {8, 0.5f, nullptr}, {-1, 0.5f, nullptr},
    };
    for (const auto& c : cases) {
        // The code is an int in the table, which prints as a number here; a signed char would
        // print as a character.
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " r " << c.r);
        const char* got = musicTrackFor(static_cast<signed char>(c.code), c.r);
        if (c.track)
            EXPECT_STREQ(got, c.track);
        else
            EXPECT_EQ(got, nullptr);
    }
}

TEST(ButtonClickFor, FourClicksInQuarters) {
    // Each pair holds the lowest and highest x tried for one click. The last click also takes x =
    // 100, which only r = 1 produces.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "music/button1.mp3"},   {0.245f, "music/button1.mp3"},  // x = 24
        {0.255f, "music/button2.mp3"}, {0.495f, "music/button2.mp3"},  // x = 25, 49
        {0.505f, "music/button3.mp3"}, {0.745f, "music/button3.mp3"},  // x = 50, 74
        {0.755f, "music/button4.mp3"}, {1.0f, "music/button4.mp3"},    // x = 75, 100
    };
    for (const auto& [r, click] : cases) EXPECT_STREQ(buttonClickFor(r), click) << r;
}

TEST_F(GameBeginSoundTest, EffectNamesWithoutAFolderComeFromMusic) {
    GameBeginServices::playSound("coin1.mp3");
    GameBeginServices::playSound("music/boom.mp3");
    GameBeginServices::playSound("effects/net.mp3");
    EXPECT_EQ(m_audio->playedEffects(),
              (std::vector<std::string>{"music/coin1.mp3", "music/boom.mp3", "effects/net.mp3"}));
    // The recorded settings must be the neutral ones playSound passes: no loop, pitch 1, pan 0,
    // gain 1. Pan and gain are neighbouring float arguments, so a swap would compile and show up
    // only here.
    for (const auto& r : m_audio->requests()) {
        EXPECT_FALSE(r.loop);
        EXPECT_FLOAT_EQ(r.pitch, 1.0f);
        EXPECT_FLOAT_EQ(r.pan, 0.0f);
        EXPECT_FLOAT_EQ(r.gain, 1.0f);
    }
}

TEST_F(GameBeginSoundTest, ButtonSoundPlaysTheClickOfOneDraw) {
    // Taken from a separate generator, so the game's own sequence has not moved when buttonSound
    // makes its draw.
    float r = firstDraw();
    GameBeginServices::buttonSound();
    EXPECT_EQ(m_audio->playedEffects(), std::vector<std::string>{buttonClickFor(r)});
}

TEST_F(GameBeginSoundTest, EffectsOffSilencesEveryEffectButStillDraws) {
    GameBeginState::canPlaySound = 0;
    GameBeginServices::playSound("coin1.mp3");
    GameBeginServices::playSound("music/boom.mp3");
    GameBeginServices::buttonSound();
    EXPECT_TRUE(m_audio->requests().empty());
    // The click's draw was made: the next number is the second of the sequence.
    eng::Random probe(kSeed);
    // Skips the number the silent click used up. Had buttonSound returned before drawing, or had
    // playSound drawn as well, the two generators would be out of step in the comparison below.
    probe.uniform01();
    EXPECT_EQ(eng::Random::instance().uniform01(), probe.uniform01());

    // Code 4 has one fixed track, so its name is known without a draw.
    GameBeginServices::playMusic("music/bgmusic.mp3", 4);
    EXPECT_EQ(m_audio->playedMusic(), std::vector<std::string>{"music/Match_baoming.mp3"})
        << "music has its own switch";
}

TEST_F(GameBeginSoundTest, EveryCodeLoopsButFiveAndUnknownCodesStartNothing) {
    struct Case {
        int code;
        bool plays;
        bool loops;
    };
    // The row for code 2 expects a track, which holds for every draw except r = 1 exactly.
    const Case cases[] = {{1, true, true},  {2, true, true},  {3, false, false}, {4, true, true},
                          {5, true, false}, {6, true, true},  {7, true, true},   {0, false, false},
                          {9, false, false}, {-3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Requests pile up in the recorder, so it is emptied for each code; the size check below
        // then counts this code's request alone.
        m_audio->clearRequests();
        GameBeginServices::playMusic("", static_cast<signed char>(c.code));
        EXPECT_EQ(GameBeginState::musicNum, c.code) << "the code is remembered either way";
        const auto& r = m_audio->requests();
        if (!c.plays) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].kind, Kind::PlayMusic);
        EXPECT_EQ(r[0].loop, c.loops);
    }
}

TEST_F(GameBeginSoundTest, TitleMusicUsesOneDraw) {
    // Must equal the draw playMusic makes first. An extra draw before the choice would use a later
    // number of the sequence.
    float r = firstDraw();
    GameBeginServices::playMusic("music/bgmusic.mp3", 1);
    EXPECT_EQ(m_audio->playedMusic(), std::vector<std::string>{musicTrackFor(1, r)});
}

TEST_F(GameBeginSoundTest, MusicOffIgnoresRequestsAndKeepsTheLastCode) {
    GameBeginServices::playMusic("", 4);
    GameBeginState::canPlayMusic = 0;
    GameBeginServices::playMusic("", 7);
    GameBeginServices::playMusic("", 5);
    // Codes 7 and 5 came while music was off and returned before musicNum was set, so 4 remains.
    EXPECT_EQ(GameBeginState::musicNum, 4);
    EXPECT_EQ(m_audio->playedMusic(), std::vector<std::string>{"music/Match_baoming.mp3"});

    // stopMusic does not look at canPlayMusic: it reaches the audio engine although the switch is
    // already 0.
    GameBeginServices::stopMusic();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    EXPECT_EQ(m_audio->musicName(), "music/Match_baoming.mp3") << "stopped, still loaded";
}

TEST_F(GameBeginSoundTest, SoundButtonTurnsEverythingOffAndBackOnWithTheLastCode) {
    EXPECT_STREQ(SoundButton::pictures().normal, "hall_menu_shengyin_k.png");
    // Code 7 always gives the same track, so the resume further down can be checked by name.
    GameBeginServices::playMusic("", 7);

    SoundButtonPictures off = SoundButton::toggle();
    EXPECT_STREQ(off.normal, "hall_menu_shengyin_g.png");
    EXPECT_STREQ(off.pressed, "hall_menu_shengyin_g_d.png");
    EXPECT_STREQ(SoundButton::pictures().normal, off.normal);
    EXPECT_EQ(GameHallState::hall_bShengyinShow, 0);
    EXPECT_EQ(GameBeginState::canPlayMusic, 0);
    EXPECT_EQ(GameBeginState::canPlaySound, 0);
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());

    // Returns before storing its code, so musicNum stays 7 and the next toggle must resume 7, not
    // 4.
    GameBeginServices::playMusic("", 4);  // a screen asks while sound is off
    GameBeginServices::buttonSound();
    EXPECT_EQ(m_audio->playedMusic(), std::vector<std::string>{"music/yuanzhengbgm.mp3"});
    EXPECT_TRUE(m_audio->playedEffects().empty());

    SoundButtonPictures on = SoundButton::toggle();
    EXPECT_STREQ(on.normal, "hall_menu_shengyin_k.png");
    EXPECT_STREQ(on.pressed, "hall_menu_shengyin_k_d.png");
    EXPECT_EQ(GameHallState::hall_bShengyinShow, 1);
    EXPECT_EQ(GameBeginState::canPlayMusic, 1);
    EXPECT_EQ(GameBeginState::canPlaySound, 1);
    // The second entry comes from toggle itself, which calls playMusic with the remembered code.
    EXPECT_EQ(m_audio->playedMusic(),
              (std::vector<std::string>{"music/yuanzhengbgm.mp3", "music/yuanzhengbgm.mp3"}))
        << "code 7 was current when music was last enabled";
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
}

}  // namespace
