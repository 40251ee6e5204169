#pragma once
// Every sound file the game plays, with how it is made and how it is stored.

#include <functional>
#include <string>
#include <vector>

#include "composer.h"
#include "dsp.h"

namespace sound {

enum class SoundKind {
    Effect,     // mono, played once
    MusicLoop,  // stereo, loops without a seam
    MusicOnce,  // stereo, played once
};

struct Audio {
    int channels = 1;
    Stereo samples;  // mono audio uses the left channel only
};

struct SoundFile {
    std::string name;  // file name inside "music/"
    SoundKind kind;
    std::function<Audio()> render;
};

const std::vector<SoundFile>& soundCatalogue();

// The music loops (exposed so that tests can look at a score without rendering it).
const std::vector<TrackSpec>& musicLoops();

// kbit/s of the stored MP3 for a kind of sound.
int bitrateOf(SoundKind kind);

}  // namespace sound
