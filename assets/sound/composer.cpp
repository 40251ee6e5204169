/*
 * Turns a TrackSpec into a Score of timed notes and drum hits. compose builds a Writer, whose
 * constructor lays out one chord for each bar, and then runs the melody, arp, pad, bass and drum
 * passes, which append to the same score. Harmony is handled as scale degrees and becomes MIDI
 * pitch only in pitchOf. All passes draw from one generator seeded by the spec, so a new draw or
 * another order of passes changes whatever is written after it.
 */
#include "composer.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

// Semitones above the tonic. The rows follow the order of enum Mode, because scaleOffset uses the
// enum value as the row index.
const int kScales[6][7] = {
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 8, 10},  // natural minor
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 2, 4, 5, 7, 9, 10},  // mixolydian
    {0, 2, 4, 6, 7, 9, 11},  // lydian
    {0, 2, 3, 5, 7, 8, 11},  // harmonic minor
};

// Rounds down where plain division would round toward zero: floorDiv(-1, 7) is -((1 + 6) / 7) =
// -1, so degree -1 belongs to the octave below the tonic. b must be positive.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// True for the root, third and fifth of the triad on `chord`, in any octave. The second modulo
// keeps the remainder positive: degree -1 over chord 4 gives -5, then 2, the third.
bool isChordTone(int degree, int chord) {
    const int r = ((degree - chord) % 7 + 7) % 7;
    return r == 0 || r == 2 || r == 4;
}

// Tries the closest degrees first and prefers the lower on a tie. Over chord 0, degree 3 goes down
// to 2 and degree 6 goes up to 7; no degree has to move more than one step.
int nearestChordTone(int degree, int chord) {
    for (int off : {0, -1, 1, -2, 2, 3, -3})
        if (isChordTone(degree + off, chord)) return degree + off;
    return degree;
}

// The offsets -3 to 3 cover all seven remainders, so a root is found for any degree. Degree 5 over
// chord 0 ends on 7, two steps up, rather than on 0.
int nearestRoot(int degree, int chord) {
    for (int off : {0, -1, 1, -2, 2, -3, 3})
        if (((degree + off - chord) % 7 + 7) % 7 == 0) return degree + off;
    return degree;
}

// Bar rhythms, in beats.
const std::vector<std::vector<double>> kCalmBars{{2, 2}, {1, 1, 2}, {3, 1}, {1.5, 0.5, 2}, {2, 1, 1}, {1, 1, 1, 1}, {1, 0.5, 0.5, 2}};
// Each bar in these pools must add up to 4 beats. makeMotif places notes by summing the lengths,
// and phrase derives the chord's bar from the beat, so a longer bar would reach past its phrase.
const std::vector<std::vector<double>> kBusyBars{{1, 1, 1, 1},       {0.5, 0.5, 1, 1, 1}, {1, 0.5, 0.5, 2},
                                                 {0.5, 0.5, 0.5, 0.5, 1, 1}, {1.5, 0.5, 1, 1}, {1, 1, 0.5, 0.5, 1}};
// Each of these ends with a note of two beats or more, which gives the cadence room to ring.
const std::vector<std::vector<double>> kClosingBars{{2, 2}, {1, 1, 2}, {4}, {1, 3}};

// Parallel arrays with one entry per note; the starts count in beats from 0 up to 8, across two
// bars.
struct Motif {
    std::vector<double> starts, lengths;
    std::vector<int> steps;  // scale steps from the phrase's first note
    std::vector<bool> rests;
};

// Draws the rhythm of both bars first, then the contour and the rests. `closing` changes only the
// pool of the second bar.
Motif makeMotif(Rng& rng, bool busy, bool closing) {
    const auto& pool = busy ? kBusyBars : kCalmBars;
    Motif m;
    double at = 0;
    for (int bar = 0; bar < 2; ++bar) {
        const auto& rhythm = (closing && bar == 1) ? kClosingBars[rng.below(int(kClosingBars.size()))]
                                                   : pool[rng.below(int(pool.size()))];
        for (double len : rhythm) {
            m.starts.push_back(at);
            m.lengths.push_back(len);
            at += len;
        }
    }
    // Repeated entries are weights: 6 of the 11 moves go a single step up or down, so leaps stay
    // rare. The call to below() must match the number of entries.
    const int moves[] = {-2, -1, -1, 1, 1, 2, 0, 1, -1, 3, -3};
    int pos = 0;
    for (size_t i = 0; i < m.starts.size(); ++i) {
        // The first note stays at 0, so a phrase starts exactly on the chord tone chosen for it;
        // the clamp stops the random walk from drifting away.
        if (i > 0) pos = std::clamp(pos + moves[rng.below(11)], -3, 5);
        m.steps.push_back(pos);
        const bool weak = std::fmod(m.starts[i], 1.0) != 0.0;
        // Only an off-beat note may become a rest, never the first, the last or two in a row. The
        // test i > 0 also guards back() on the empty vector, and the last note must sound because
        // phrase turns it into the cadence.
        m.rests.push_back(i > 0 && weak && !m.rests.back() && rng.chance(0.12) && i + 1 < m.starts.size());
    }
    return m;
}

// Keeps a reference to the spec, which must therefore outlive the Writer.
struct Writer {
    const TrackSpec& spec;
    Rng rng;
    Score score;
    std::vector<int> chords;  // chord root degree of each bar

    explicit Writer(const TrackSpec& s) : spec(s), rng(s.seed) {
        const int half = spec.bars / 2;
        for (int b = 0; b < spec.bars; ++b) {
            const auto& prog = b < half ? spec.progA : spec.progB;
            // The progression restarts with each half. With 16 bars and four chords, bar 5 takes
            // progA[1] and bar 8 takes progB[0]. An empty progression stays on the tonic. There
            // must be at least two bars, or `half` is zero here.
            chords.push_back(prog.empty() ? 0 : prog[(b % half) % prog.size()]);
        }
        score.beats = spec.bars * 4.0;
    }

    int pitchOf(int degree, int octaveOffset) const { return spec.root + octaveOffset + scaleOffset(spec.mode, degree); }
    // Uses one draw per note or hit. A velocity of 1.0 can come out as high as 1.05.
    float humanize(float v) { return v * static_cast<float>(rng.between(0.92, 1.05)); }
    // Moves only onsets exactly halfway through a beat: with swing 0.33, beat 2.5 becomes 2.665,
    // while 2.25 and 2.75 stay. The exact comparison holds because halves and quarters have no
    // rounding error in binary.
    double swung(double beat) const {
        return std::fmod(beat, 1.0) == 0.5 ? beat + spec.swing * 0.5 : beat;
    }
    void note(double beat, double length, int pitch, float vel, Part part, Voice voice) {
        score.notes.push_back({swung(beat), length, pitch, humanize(vel), part, voice});
    }

    // One two-bar phrase of `motif` from bar `bar`, starting near `last` (a scale degree).
    void phrase(const Motif& m, int bar, int& last, bool closing) {
        // The tune keeps to about an octave and a half above the tonic.
        int start = nearestChordTone(last, chords[bar]);
        while (start > 4) start -= 7;
        while (start < -1) start += 7;
        // The two loops above leave start between -1 and 5: a 5 drops to -2 in the first and is
        // lifted back to 5 by the second. Moving by 7 keeps it a chord tone.
        for (size_t i = 0; i < m.starts.size(); ++i) {
            if (m.rests[i]) continue;
            const double beat = m.starts[i];
            const int chord = chords[bar + static_cast<int>(beat / 4)];
            int degree = start + m.steps[i];
            const bool strong = std::fmod(beat, 2.0) == 0.0, held = m.lengths[i] >= 1.5;
            // Stressed and long notes are pulled onto the chord so that they don't clash with it;
            // short notes between them may be any scale degree.
            if (strong || held) degree = nearestChordTone(degree, chord);
            const bool lastNote = i + 1 == m.starts.size();
            double length = m.lengths[i] * 0.92;
            if (closing && lastNote) {
                degree = nearestRoot(degree, chord);
                // The closing note rings for 90% of what is left of the phrase: from beat 6 that
                // is 1.8 beats.
                length = (8.0 - beat) * 0.9;
            }
            note(bar * 4 + beat, length, pitchOf(degree, 12), strong ? 0.9f : 0.74f, Part::Melody, spec.melody);
            // The next phrase starts near this note, even across the two halves, so the line has
            // no sudden jump.
            last = degree;
        }
    }

    // Each half has its own motif and ending. With 16 bars a half holds four phrases: the motif
    // three times, then the closing one in bars 6 and 14 (counted from 0). The second half always
    // uses the busy rhythms.
    void melody() {
        const int half = spec.bars / 2;
        int last = 4;
        for (int section = 0; section < 2; ++section) {
            const bool busy = spec.busyMelody || section == 1;
            const Motif motif = makeMotif(rng, busy, false);
            const Motif closing = makeMotif(rng, busy, true);
            const int phrases = half / 2;
            for (int p = 0; p < phrases; ++p) {
                const bool isLast = p + 1 == phrases;
                phrase(isLast ? closing : motif, section * half + p * 2, last, isLast);
            }
        }
    }

    void arp() {
        if (spec.arpStyle == ArpStyle::None) return;
        static const std::vector<int> up16{0, 1, 2, 3, 4, 5, 4, 3, 0, 1, 2, 3, 4, 5, 4, 3};
        static const std::vector<int> upDown8{0, 1, 2, 3, 4, 3, 2, 1};
        static const std::vector<int> broken8{0, 2, 1, 3, 2, 4, 3, 5};
        const auto& pattern = spec.arpStyle == ArpStyle::Up16 ? up16 : spec.arpStyle == ArpStyle::UpDown8 ? upDown8 : broken8;
        // The pattern always fills one bar, so 16 entries give quarter-beat steps and 8 give
        // half-beat steps.
        const double step = 4.0 / pattern.size();
        for (int b = 0; b < spec.bars; ++b) {
            const int d = chords[b];
            // The triad and its repeat an octave (7 degrees) higher; pattern entries must stay
            // within 0 to 5.
            const int tones[6] = {d, d + 2, d + 4, d + 7, d + 9, d + 11};
            for (size_t i = 0; i < pattern.size(); ++i) {
                const float vel = (i % 4 == 0) ? 0.78f : 0.58f;
                note(b * 4 + i * step, step * 0.9, pitchOf(tones[pattern[i]], 0), vel, Part::Arp, spec.arp);
            }
        }
    }

    void pad() {
        if (!spec.pad) return;
        for (int b = 0; b < spec.bars; ++b) {
            for (int t : {0, 2, 4}) {
                // A closed voicing in one octave window keeps the chords moving by small steps.
                int p = pitchOf(chords[b] + t, 0);
                while (p >= spec.root + 9) p -= 12;
                while (p < spec.root - 3) p += 12;
                // p now lies from 3 semitones below the tonic to 8 above it. With root 60 in
                // major, the chord on degree 4 becomes 67, 59 and 62 instead of 67, 71 and 74.
                note(b * 4, 3.95, p, 0.62f, Part::Pad, Voice::Pad);
            }
        }
    }

    void bass() {
        struct Step {
            double beat, length;
            int tone;  // 0 root, 1 third, 2 fifth, 3 octave, 4 approach to the next root
        };
        std::vector<Step> pattern;
        switch (spec.bass) {
            case BassStyle::Pulse8:
                pattern = {{0, .45, 0}, {.5, .45, 0}, {1, .45, 3}, {1.5, .45, 0}, {2, .45, 0}, {2.5, .45, 0}, {3, .45, 3}, {3.5, .45, 2}};
                break;
            case BassStyle::RootFifth: pattern = {{0, 1.4, 0}, {1.5, .45, 0}, {2, 1.4, 2}, {3.5, .45, 0}}; break;
            case BassStyle::Bossa: pattern = {{0, 1.4, 0}, {1.5, .45, 2}, {2, 1.4, 2}, {3.5, .45, 0}}; break;
            case BassStyle::Walk: pattern = {{0, .9, 0}, {1, .9, 1}, {2, .9, 2}, {3, .9, 4}}; break;
            case BassStyle::Halftime: pattern = {{0, 1.8, 0}, {2.5, .45, 0}, {3, .9, 2}}; break;
            case BassStyle::Disco: pattern = {{0, .4, 0}, {.5, .4, 3}, {1, .4, 0}, {1.5, .4, 3}, {2, .4, 0}, {2.5, .4, 3}, {3, .4, 0}, {3.5, .4, 3}}; break;
            case BassStyle::Reggae: pattern = {{.5, .4, 0}, {1, .4, 0}, {2.5, .4, 2}, {3, .9, 0}}; break;
        }
        for (int b = 0; b < spec.bars; ++b) {
            // The loops below fold the chord root into 13 to 26 semitones under the tonic, which
            // keeps the line beneath the tune.
            int root = pitchOf(chords[b], -24);
            while (root > spec.root - 13) root -= 12;
            while (root < spec.root - 26) root += 12;
            // The bar after the last is bar 0, so a walking line leads back into the start of the
            // loop.
            const int next = pitchOf(chords[(b + 1) % spec.bars], -24);
            for (const auto& s : pattern) {
                int p = root;
                // Measured in the track's own scale, so the third is major or minor as the mode
                // demands: in major, chord 0 gives 4 semitones and chord 1 gives 5 - 2 = 3.
                if (s.tone == 1) p = root + ((scaleOffset(spec.mode, chords[b] + 2) - scaleOffset(spec.mode, chords[b])) % 12 + 12) % 12;
                if (s.tone == 2) p = root + ((scaleOffset(spec.mode, chords[b] + 4) - scaleOffset(spec.mode, chords[b])) % 12 + 12) % 12;
                if (s.tone == 3) p = root + 12;
                // One semitone below the next root, reached upwards. From D to G the distance is
                // 5, so the note is D + 4 = F sharp, which may lie outside the key.
                if (s.tone == 4) p = root + (((next - root) % 12 + 12) % 12) - 1;
                note(b * 4 + s.beat, s.length, p, s.beat == 0 ? 0.95f : 0.8f, Part::Bass, Voice::Bass);
            }
        }
    }

    void hit(double beat, Drum drum, float vel) { score.hits.push_back({swung(beat), drum, humanize(vel)}); }

    void drums() {
        struct Line {
            Drum drum;
            const char* steps;  // sixteen steps a bar: 'X' accent, 'x' normal, 'o' soft
        };
        std::vector<Line> lines;
        switch (spec.drums) {
            case DrumStyle::Pop:
                lines = {{Drum::Kick, "X.......X.x....."}, {Drum::Snare, "....X.......X..."}, {Drum::HatClosed, "x.o.x.o.x.o.x.o."}};
                break;
            case DrumStyle::Four:
                lines = {{Drum::Kick, "X...X...X...X..."}, {Drum::Clap, "....X.......X..."}, {Drum::HatOpen, "..x...x...x...x."}, {Drum::HatClosed, "o.o.o.o.o.o.o.o."}};
                break;
            case DrumStyle::Bossa:
                lines = {{Drum::Kick, "X..x..x.X..x..x."}, {Drum::Rim, "x..x..x...x..x.."}, {Drum::Shaker, "xooxxooxxooxxoox"}};
                break;
            case DrumStyle::Halftime:
                lines = {{Drum::Kick, "X.........x....."}, {Drum::Snare, "........X......."}, {Drum::HatClosed, "x.x.x.x.x.x.x.x."}, {Drum::Shaker, "..o...o...o...o."}};
                break;
            case DrumStyle::Calypso:
                lines = {{Drum::Kick, "X...X...X...X..."}, {Drum::Rim, "..x..x....x..x.."}, {Drum::HatOpen, "..o...o...o...o."}, {Drum::Shaker, "xoxoxoxoxoxoxoxo"}};
                break;
            case DrumStyle::Gentle:
                lines = {{Drum::Kick, "X.......o......."}, {Drum::Rim, "............x..."}, {Drum::Shaker, "o.x.o.x.o.x.o.x."}};
                break;
            case DrumStyle::March:
                lines = {{Drum::Kick, "X...X...X...X..."}, {Drum::Snare, "x.ox..x.x.ox..xo"}, {Drum::HatClosed, "..x...x...x...x."}};
                break;
            case DrumStyle::Drive:
                lines = {{Drum::Kick, "X...X...X...X..."}, {Drum::Snare, "....X.......X..."}, {Drum::HatClosed, "xoxoxoxoxoxoxoxo"}};
                break;
        }
        const bool quiet = spec.drums == DrumStyle::Gentle || spec.drums == DrumStyle::Bossa;
        for (int b = 0; b < spec.bars; ++b) {
            // Every eighth bar and the last one end in a fill.
            const bool fill = (b + 1) % 8 == 0 || b + 1 == spec.bars;
            for (const auto& line : lines) {
                // Reads 16 characters without looking for the end of the string, so each pattern
                // needs its full length.
                for (int s = 0; s < 16; ++s) {
                    // Clears the last beat for the roll, while kick and shaker keep the pulse
                    // going.
                    if (fill && s >= 12 && line.drum != Drum::Kick && line.drum != Drum::Shaker) continue;
                    const char c = line.steps[s];
                    if (c == '.') continue;
                    hit(b * 4 + s * 0.25, line.drum, c == 'X' ? 1.0f : c == 'x' ? 0.75f : 0.45f);
                }
            }
            if (fill) {
                // The last beat of a phrase rolls into the next one (and the loop into its start).
                const Drum roll = quiet ? Drum::Rim : Drum::Snare;
                // Two toms and two snares, or four rim clicks in the quiet styles, growing through
                // 0.5, 0.62, 0.74 and 0.86.
                for (int s = 12; s < 16; ++s) hit(b * 4 + s * 0.25, s < 14 && !quiet ? Drum::Tom : roll, 0.5f + 0.12f * (s - 12));
            }
            if (!quiet && (b == 0 || b == spec.bars / 2)) hit(b * 4, Drum::Crash, 0.8f);
        }
    }
};

}  // namespace

// Splits the degree into an octave and an index from 0 to 6. Degree -1 in major is octave -1,
// index 6: -12 + 11 = -1 semitone.
int scaleOffset(Mode mode, int degree) {
    const int octave = floorDiv(degree, 7);
    return 12 * octave + kScales[static_cast<int>(mode)][degree - 7 * octave];
}

// The notes stay grouped by part in the order of these calls; they are not sorted by beat.
Score compose(const TrackSpec& spec) {
    Writer w(spec);
    w.melody();
    w.arp();
    w.pad();
    w.bass();
    w.drums();
    return w.score;
}

}  // namespace sound
