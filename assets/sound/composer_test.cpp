// The scores of the music loops: in key, in range, each part present, each track its own.
#include "composer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "catalogue.h"

namespace sound {
namespace {

// Compares pitches regardless of octave; the double modulo keeps this right for notes below the
// tonic, such as the bass.
bool inKey(const TrackSpec& spec, int pitch) {
    for (int d = 0; d < 7; ++d)
        if (((pitch - spec.root - scaleOffset(spec.mode, d)) % 12 + 12) % 12 == 0) return true;
    return false;
}

// The negative cases check rounding toward the lower octave: minor degree -3 is index 4 one octave
// down, 7 - 12 = -5.
TEST(ScoreComposerTest, ScaleDegreesWrapByOctaves) {
    struct Case {
        Mode mode;
        int degree, semitones;
    };
    const Case cases[] = {{Mode::Major, 0, 0},  {Mode::Major, 2, 4},   {Mode::Major, 7, 12},
                          {Mode::Major, -1, -1}, {Mode::Minor, 2, 3},  {Mode::Minor, -3, -5},
                          {Mode::Dorian, 5, 9},  {Mode::HarmonicMinor, 6, 11}, {Mode::Lydian, 10, 18}};
    for (const auto& c : cases) EXPECT_EQ(scaleOffset(c.mode, c.degree), c.semitones) << c.degree;
}

TEST(ScoreComposerTest, EveryLoopPlaysAllItsPartsInKey) {
    for (const auto& spec : musicLoops()) {
        const Score score = compose(spec);
        EXPECT_DOUBLE_EQ(score.beats, spec.bars * 4.0) << spec.name;
        std::map<Part, int> counts;
        // Starting values beyond any pitch expected here, so that the first melody note replaces
        // both.
        int lowestMelody = 200, highestMelody = 0, highestBass = 0;
        for (const auto& n : score.notes) {
            ++counts[n.part];
            EXPECT_GE(n.beat, 0) << spec.name;
            // Swing moves onsets later, and even the last off-beat must stay inside the loop.
            EXPECT_LT(n.beat, score.beats) << spec.name;
            EXPECT_GT(n.length, 0) << spec.name;
            // Walking bass lines approach the next chord from a semitone below.
            if (!(n.part == Part::Bass && spec.bass == BassStyle::Walk)) {
                EXPECT_TRUE(inKey(spec, n.pitch)) << spec.name << " plays " << n.pitch;
            }
            if (n.part == Part::Melody) {
                lowestMelody = std::min(lowestMelody, n.pitch);
                highestMelody = std::max(highestMelody, n.pitch);
            }
            if (n.part == Part::Bass) highestBass = std::max(highestBass, n.pitch);
        }
        // A part without notes reads as 0 from the map and fails here. The spec may switch off arp
        // and pad, so they have no minimum.
        EXPECT_GT(counts[Part::Melody], spec.bars * 2) << spec.name;
        // The sparsest bass pattern, Halftime, has three notes a bar.
        EXPECT_GE(counts[Part::Bass], spec.bars * 3) << spec.name;
        EXPECT_FALSE(score.hits.empty()) << spec.name;
        EXPECT_LT(highestBass, lowestMelody) << spec.name << ": the bass crosses the tune";
        EXPECT_LE(highestMelody - lowestMelody, 30) << spec.name << ": the tune wanders too far";
        EXPECT_LE(highestMelody, 100) << spec.name << ": the tune is shrill";
    }
}

TEST(ScoreComposerTest, EachTrackHasItsOwnTuneAndFeel) {
    std::set<std::string> names;
    // Holds the first eight melody pitches relative to the tonic, so a tune that is merely
    // transposed counts as a copy.
    std::set<std::vector<int>> openings;
    std::set<std::tuple<double, int, int>> feels;
    for (const auto& spec : musicLoops()) {
        EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
        feels.insert({spec.bpm, spec.root, static_cast<int>(spec.mode)});
        std::vector<int> opening;
        // The loop's reference to the member keeps the temporary Score alive until the loop ends.
        // Melody notes come in playing order, so the first eight are the opening.
        for (const auto& n : compose(spec).notes)
            if (n.part == Part::Melody && opening.size() < 8) opening.push_back(n.pitch - spec.root);
        EXPECT_TRUE(openings.insert(opening).second) << spec.name << " opens like another track";
    }
    EXPECT_EQ(feels.size(), musicLoops().size()) << "two tracks share tempo, key and mode";
}

// Fails if composing ever depends on anything that outlasts a call, such as a shared generator.
TEST(ScoreComposerTest, TheSameSpecWritesTheSameScore) {
    const auto& spec = musicLoops().front();
    const Score a = compose(spec), b = compose(spec);
    // Has to stop the test on a mismatch, because the loop indexes both scores by the size of the
    // first.
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (size_t i = 0; i < a.notes.size(); ++i) {
        EXPECT_EQ(a.notes[i].pitch, b.notes[i].pitch);
        EXPECT_DOUBLE_EQ(a.notes[i].beat, b.notes[i].beat);
    }
}

}  // namespace
}  // namespace sound
