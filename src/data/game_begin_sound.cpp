/*
 * Turns scene codes and random draws into file names and hands them to the audio engine while the
 * matching switch is on. The choosing functions take the draw as an argument and touch no state;
 * the services make the draw and read the switches. playMusic stores its code in musicNum, which
 * the sound button passes back to playMusic to resume.
 */
#include "data/game_begin_sound.h"

#include "data/game_begin_services.h"
#include "state/game_begin_state.h"
#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "state/game_hall_state.h"


namespace {

// One entry for each ten of x in code 2, so the length is tied to the scale of 80: r = 0.25 gives
// x = 20 and entry 2, bgmusic3.
constexpr const char* kFishingTracks[] = {
    "music/bgmusic1.mp3", "music/bgmusic2.mp3",  "music/bgmusic3.mp3",  "music/bgmusic5.mp3",
    "music/bgmusic9.mp3", "music/bgmusic10.mp3", "music/bgmusic11.mp3", "music/bgmusic8.mp3",
};

constexpr const char* kButtonClicks[] = {
    "music/button1.mp3", "music/button2.mp3", "music/button3.mp3", "music/button4.mp3"};

constexpr SoundButtonPictures kSoundOn{"hall_menu_shengyin_k.png", "hall_menu_shengyin_k_d.png"};
constexpr SoundButtonPictures kSoundOff{"hall_menu_shengyin_g.png", "hall_menu_shengyin_g_d.png"};

// The integer part of scale * r, computed in float as the draw itself is.
int percentOf(float r, float scale) { return static_cast<int>(r * scale); }

}  // namespace

const char* musicTrackFor(signed char code, float r) {
    switch (code) {
    case 1: {
        int x = percentOf(r, 100.0f);
        if (x <= 32) return "music/bgmusic4.mp3";
        if (x <= 65) return "music/bgmusic6.mp3";
        return "music/bgmusic8.mp3";
    }
    case 2: {
        int x = percentOf(r, 80.0f);
        if (x < 0 || x >= 80) return nullptr;  // only r = 1 exactly: silence
        return kFishingTracks[x / 10];
    }
    case 4: return "music/Match_baoming.mp3";
    case 5: return "music/Match_loading.mp3";
    case 6: return "music/matchtimeover.mp3";
    case 7: return "music/yuanzhengbgm.mp3";
    default: return nullptr;
    }
}

const char* buttonClickFor(float r) {
    int x = percentOf(r, 100.0f);
    if (x <= 24) return kButtonClicks[0];
    if (x <= 49) return kButtonClicks[1];
    if (x <= 74) return kButtonClicks[2];
    return kButtonClicks[3];
}

void GameBeginServices::playSound(const std::string& name) {
    std::string path = name.find('/') == std::string::npos ? "music/" + name : name;
    if (GameBeginState::canPlaySound == 0) return;
    eng::Audio::instance().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void GameBeginServices::buttonSound() {
    // The draw is made even with effects off, so a seeded run draws the same numbers
    // whatever the switches say.
    playSound(buttonClickFor(eng::Random::instance().uniform01()));
}

void GameBeginServices::playMusic(const std::string& /*name*/, signed char code) {
    if (GameBeginState::canPlayMusic == 0) return;
    // Stored after the switch check and before the track lookup: a request made with music off
    // leaves the old code, while a code without a track still replaces it.
    GameBeginState::musicNum = code;
    // Only the codes that choose among tracks draw a number.
    float r = (code == 1 || code == 2) ? eng::Random::instance().uniform01() : 0.0f;
    const char* track = musicTrackFor(code, r);
    // Without a track the audio engine is not called, so music already playing is not stopped
    // here.
    if (!track) return;
    eng::Audio::instance().playBackgroundMusic(track, code != 5);
}

void GameBeginServices::stopMusic() { eng::Audio::instance().stopBackgroundMusic(); }

SoundButtonPictures SoundButton::pictures() {
    return GameHallState::hall_bShengyinShow == 1 ? kSoundOn : kSoundOff;
}

SoundButtonPictures SoundButton::toggle() {
    if (GameHallState::hall_bShengyinShow == 1) {
        GameHallState::hall_bShengyinShow = 0;
        GameBeginState::canPlayMusic = 0;
        GameBeginState::canPlaySound = 0;
        GameBeginServices::stopMusic();
        return kSoundOff;
    }
    GameHallState::hall_bShengyinShow = 1;
    // The switches must be on before playMusic, which returns at once while canPlayMusic is 0. For
    // codes 1 and 2 it draws again, so the resumed track can differ from the stopped one.
    GameBeginState::canPlayMusic = 1;
    GameBeginState::canPlaySound = 1;
    GameBeginServices::playMusic("", static_cast<signed char>(GameBeginState::musicNum));
    return kSoundOn;
}
