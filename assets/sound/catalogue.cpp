#include "catalogue.h"

#include "effects.h"
#include "music.h"

namespace sound {
namespace {

TrackSpec track(std::string name, uint32_t seed, double bpm, int bars, int root, Mode mode, std::vector<int> progA,
                std::vector<int> progB, Voice melody, Voice arp, ArpStyle arpStyle, bool pad, BassStyle bass,
                DrumStyle drums, double swing = 0, bool busy = false) {
    TrackSpec t;
    t.name = std::move(name);
    t.seed = seed;
    t.bpm = bpm;
    t.bars = bars;
    t.root = root;
    t.mode = mode;
    t.progA = std::move(progA);
    t.progB = std::move(progB);
    t.melody = melody;
    t.arp = arp;
    t.arpStyle = arpStyle;
    t.pad = pad;
    t.bass = bass;
    t.drums = drums;
    t.swing = swing;
    t.busyMelody = busy;
    return t;
}

// Chord roots are scale degrees: 0 the tonic chord, 3 the fourth, 4 the fifth, and so on.
std::vector<TrackSpec> makeLoops() {
    using M = Mode;
    using V = Voice;
    using A = ArpStyle;
    using B = BassStyle;
    using D = DrumStyle;
    return {
        // Fishing scene: sunny, island-like.
        track("bgmusic1.mp3", 11, 120, 16, 65, M::Major, {0, 4, 5, 3}, {3, 4, 5, 5, 3, 4, 1, 4}, V::SteelPan, V::Marimba,
              A::UpDown8, true, B::RootFifth, D::Calypso),
        // Fishing scene: a drifting, swung dorian groove with a flute.
        track("bgmusic2.mp3", 22, 108, 16, 62, M::Dorian, {0, 3, 0, 3}, {2, 6, 0, 0, 2, 6, 3, 4}, V::Flute, V::Pluck,
              A::Up16, true, B::Halftime, D::Halftime, 0.15),
        // Fishing scene: driving minor disco.
        track("bgmusic3.mp3", 33, 126, 16, 57, M::Minor, {0, 5, 2, 6}, {3, 4, 0, 0, 3, 5, 6, 4}, V::Lead, V::Bell,
              A::Broken8, true, B::Disco, D::Four, 0, true),
        // Title and hall: calm and bright.
        track("bgmusic4.mp3", 44, 98, 12, 60, M::Major, {0, 5, 3, 4}, {3, 0, 3, 4}, V::Bell, V::Pluck, A::UpDown8, true,
              B::RootFifth, D::Gentle),
        // Fishing scene: a quick mixolydian shuffle with an organ.
        track("bgmusic5.mp3", 55, 132, 16, 64, M::Mixolydian, {0, 6, 3, 0}, {3, 6, 0, 0, 3, 6, 3, 6}, V::Organ,
              V::Marimba, A::Up16, false, B::Walk, D::Pop, 0.2),
        // Title and hall: dreamy lydian.
        track("bgmusic6.mp3", 66, 90, 12, 55, M::Lydian, {0, 1, 0, 1}, {5, 2, 1, 4}, V::Marimba, V::Bell, A::UpDown8,
              true, B::Halftime, D::Gentle),
        // Hall and fishing scene: a bossa nova.
        track("bgmusic8.mp3", 88, 112, 16, 58, M::Major, {1, 4, 0, 5}, {3, 4, 2, 5, 1, 4, 0, 4}, V::Flute, V::Marimba,
              A::Broken8, true, B::Bossa, D::Bossa),
        // Fishing scene: fast and tense, harmonic minor.
        track("bgmusic9.mp3", 99, 140, 16, 60, M::HarmonicMinor, {0, 5, 3, 4}, {0, 3, 5, 4, 0, 3, 5, 4}, V::Lead,
              V::Pluck, A::Up16, false, B::Pulse8, D::Drive, 0, true),
        // Fishing scene: a lilting calypso.
        track("bgmusic10.mp3", 110, 115, 16, 63, M::Major, {0, 3, 4, 0}, {5, 3, 1, 4, 5, 3, 4, 4}, V::SteelPan,
              V::Pluck, A::Broken8, true, B::Reggae, D::Calypso, 0.1),
        // Fishing scene: deep water, slow half-time.
        track("bgmusic11.mp3", 121, 100, 12, 54, M::Dorian, {0, 6, 2, 3}, {3, 2, 6, 0}, V::Bell, V::Marimba,
              A::UpDown8, true, B::Halftime, D::Halftime),
        // The file the music calls name; any caller gets a gentle loop.
        track("bgmusic.mp3", 131, 104, 12, 57, M::Major, {0, 3, 0, 4}, {5, 3, 4, 4}, V::Marimba, V::Pluck,
              A::Broken8, true, B::RootFifth, D::Gentle),
        // Match hall: heroic minor with brass and a marching snare.
        track("Match_baoming.mp3", 141, 128, 16, 62, M::Minor, {0, 5, 6, 0}, {3, 0, 5, 6, 3, 5, 6, 6}, V::Brass,
              V::Bell, A::Up16, true, B::Pulse8, D::March),
        // Match hall: the expedition theme.
        track("yuanzhengbgm.mp3", 151, 118, 16, 55, M::Dorian, {0, 3, 0, 6}, {2, 6, 3, 3, 2, 6, 3, 4}, V::Lead,
              V::Pluck, A::Broken8, true, B::RootFifth, D::Four),
        // The last minute of a match: fast and urgent.
        track("matchtimeover.mp3", 161, 160, 16, 64, M::HarmonicMinor, {0, 0, 5, 4}, {3, 4, 0, 5, 3, 4, 4, 4},
              V::Lead, V::Bell, A::Up16, false, B::Pulse8, D::Drive, 0, true),
    };
}

// A seed from a name (FNV-1a), the same on every platform.
uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// The match-making sting: a snare roll and rising brass into one big chord.
Score loadingSting() {
    Score s;
    s.beats = 10;
    for (int i = 0; i < 48; ++i) s.hits.push_back({i * 0.125, Drum::Snare, 0.25f + 0.75f * i / 48});
    for (int b = 0; b < 6; ++b) s.hits.push_back({double(b), Drum::Tom, 0.55f + 0.07f * b});
    s.hits.push_back({6, Drum::Kick, 1.0f});
    s.hits.push_back({6, Drum::Crash, 1.0f});
    s.hits.push_back({8, Drum::Kick, 0.7f});
    const int stabs[3][3] = {{62, 65, 69}, {62, 67, 70}, {64, 69, 73}};  // Dm, Gm, A
    for (int c = 0; c < 3; ++c)
        for (int p : stabs[c]) s.notes.push_back({c * 2.0, 0.8, p, 0.6f + 0.15f * c, Part::Melody, Voice::Brass});
    for (int i = 0; i < 24; ++i) {
        const int scale[7] = {0, 2, 3, 5, 7, 9, 10};
        s.notes.push_back({i * 0.25, 0.2, 62 + 12 * (i / 7) + scale[i % 7], 0.55f + 0.015f * i, Part::Arp, Voice::Bell});
    }
    for (int p : {50, 62, 65, 69, 74}) s.notes.push_back({6, 3.5, p, 0.95f, Part::Melody, Voice::Brass});
    s.notes.push_back({6, 3.5, 38, 1.0f, Part::Bass, Voice::Bass});
    return s;
}

std::vector<SoundFile> makeCatalogue() {
    std::vector<SoundFile> files;
    for (const auto& recipe : effectRecipes()) {
        files.push_back({recipe.name, SoundKind::Effect, [&recipe] {
                             Rng rng(nameSeed(recipe.name));
                             Mono m = recipe.make(rng);
                             finishEffect(m, recipe.peak);
                             Audio a;
                             a.samples.left = std::move(m);
                             a.samples.right.clear();
                             return a;
                         }});
    }
    for (const auto& spec : musicLoops())
        files.push_back({spec.name, SoundKind::MusicLoop, [&spec] { return Audio{2, renderLoop(spec)}; }});
    files.push_back({"Match_loading.mp3", SoundKind::MusicOnce, [] { return Audio{2, renderOnce(loadingSting(), 150, 171)}; }});
    return files;
}

}  // namespace

const std::vector<TrackSpec>& musicLoops() {
    static const std::vector<TrackSpec> loops = makeLoops();
    return loops;
}

const std::vector<SoundFile>& soundCatalogue() {
    static const std::vector<SoundFile> files = makeCatalogue();
    return files;
}

int bitrateOf(SoundKind kind) { return kind == SoundKind::Effect ? 64 : 96; }

}  // namespace sound
