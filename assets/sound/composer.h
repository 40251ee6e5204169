#pragma once
// Writes the score of a music loop from a short description: a key, two chord progressions,
// the instruments and the grooves. Melodies are built from a two-bar motif that is repeated
// over the changing chords and closed by a cadence, so each track has a tune one can hum.

#include <cstdint>
#include <string>
#include <vector>

#include "instruments.h"

namespace sound {

enum class Mode { Major, Minor, Dorian, Mixolydian, Lydian, HarmonicMinor };
enum class BassStyle { Pulse8, RootFifth, Bossa, Walk, Halftime, Disco, Reggae };
enum class DrumStyle { Pop, Four, Bossa, Halftime, Calypso, Gentle, March, Drive };
enum class ArpStyle { None, Up16, UpDown8, Broken8 };

struct TrackSpec {
    std::string name;
    uint32_t seed = 1;
    double bpm = 120;
    int bars = 16;               // a multiple of 4; the first half plays progA, the second progB
    int root = 60;               // MIDI note of the key's tonic, around middle C
    Mode mode = Mode::Major;
    std::vector<int> progA;      // chord roots as scale degrees (0 = tonic), one per bar, repeated
    std::vector<int> progB;
    Voice melody = Voice::Bell;
    Voice arp = Voice::Pluck;
    ArpStyle arpStyle = ArpStyle::UpDown8;
    bool pad = true;
    BassStyle bass = BassStyle::RootFifth;
    DrumStyle drums = DrumStyle::Pop;
    double swing = 0;            // 0 straight; 0.33 delays every off-beat eighth to a shuffle
    bool busyMelody = false;
};

enum class Part { Melody, Arp, Pad, Bass, Drums };

struct NoteEvent {
    double beat;    // onset, in beats from the start of the loop
    double length;  // beats held
    int pitch;      // MIDI note
    float velocity;
    Part part;
    Voice voice;
};

struct HitEvent {
    double beat;
    Drum drum;
    float velocity;
};

struct Score {
    double beats = 0;  // length of the loop
    std::vector<NoteEvent> notes;
    std::vector<HitEvent> hits;
};

Score compose(const TrackSpec& spec);

// Semitones above the tonic of scale degree `degree` (any integer; 7 is the octave).
int scaleOffset(Mode mode, int degree);

}  // namespace sound
