#pragma once
// The sound rules of the game on top of the audio engine: which track a scene code plays,
// which click a button makes, and the sound button that turns music and effects on and
// off together. The switches themselves are GameBegin's statics (game_begin.h).

// The two pictures of a sound button: normal and pressed.
struct SoundButtonPictures {
    const char* normal;
    const char* pressed;
};

class SoundButton {
public:
    // What a sound button shows now (from GameHallState::hall_bShengyinShow). Screens
    // call it when they build their button.
    static SoundButtonPictures pictures();
    // A press of the sound button, after the screen has closed its menu or panel: sound
    // off stops the music, sound on plays the last scene code again. Returns the pictures
    // the button must show from now on.
    static SoundButtonPictures toggle();
};

// The track of scene code `code` for the draw `r` in [0, 1]; null when the code has no
// track (or the draw picks none).
const char* musicTrackFor(signed char code, float r);
// The button click for the draw `r` in [0, 1]: "music/button1.mp3" to "music/button4.mp3".
const char* buttonClickFor(float r);
