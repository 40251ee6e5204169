// The generated sounds: every name the game plays is there, is a valid MP3, has a sensible
// length and level, and the music loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "mp3_probe.h"

namespace {

namespace fs = std::filesystem;

const std::string kResources = REEFSHOT_TEST_RESOURCES;
const std::string kManifest = std::string(REEFSHOT_TEST_SOURCE) + "/assets/manifest/sound.txt";

// How the game plays each piece of music: everything looping except the match-making sting.
const std::set<std::string> kLoops{"bgmusic.mp3",  "bgmusic1.mp3",  "bgmusic2.mp3",      "bgmusic3.mp3",
                                   "bgmusic4.mp3", "bgmusic5.mp3",  "bgmusic6.mp3",      "bgmusic8.mp3",
                                   "bgmusic9.mp3", "bgmusic10.mp3", "bgmusic11.mp3",     "Match_baoming.mp3",
                                   "matchtimeover.mp3", "yuanzhengbgm.mp3"};
const std::set<std::string> kOnce{"Match_loading.mp3"};

std::vector<std::string> manifestNames() {
    std::ifstream in(kManifest);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

std::string fileName(const std::string& manifestName) { return manifestName.substr(manifestName.rfind('/') + 1); }

struct Levels {
    double peak = 0, rms = 0, longestQuiet = 0;  // longestQuiet in seconds below -50 dBFS
};

Levels levelsOf(const mp3probe::Decoded& d) {
    Levels l;
    double sum = 0;
    size_t quiet = 0, longest = 0;
    for (size_t i = 0; i < d.frames(); ++i) {
        float loudest = 0;
        for (const auto& ch : d.pcm) {
            l.peak = std::max<double>(l.peak, std::fabs(ch[i]));
            sum += double(ch[i]) * ch[i];
            loudest = std::max(loudest, std::fabs(ch[i]));
        }
        quiet = loudest < 0.003f ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    l.rms = std::sqrt(sum / std::max<size_t>(1, d.frames() * d.pcm.size()));
    l.longestQuiet = double(longest) / 44100;
    return l;
}

TEST(SoundFilesTest, EveryNameOfTheGameIsThereAndNothingElse) {
    const auto names = manifestNames();
    ASSERT_GT(names.size(), 50u) << "no manifest at " << kManifest;
    std::set<std::string> expected;
    for (const auto& n : names) {
        EXPECT_EQ(n.rfind("music/", 0), 0u) << n << ": every sound lies in music/";
        EXPECT_TRUE(fs::is_regular_file(kResources + "/" + n)) << "missing " << n;
        expected.insert(fileName(n));
    }
    for (const auto& entry : fs::directory_iterator(kResources + "/music"))
        EXPECT_TRUE(expected.count(entry.path().filename().string())) << "unexpected " << entry.path();
    for (const auto& n : kLoops) EXPECT_TRUE(expected.count(n)) << n;
}

TEST(SoundFilesTest, FilesAreWholeMp3StreamsOfPlausibleLength) {
    for (const auto& n : manifestNames()) {
        const auto bytes = mp3probe::readBytes(kResources + "/" + n);
        const auto walk = mp3probe::walkFrames(bytes);
        ASSERT_TRUE(walk.ok) << n << ": " << walk.problem;
        EXPECT_TRUE(walk.lameInfo) << n << ": no information frame, so no gapless playback";
        EXPECT_EQ(walk.sampleRate, 44100) << n;
        const std::string f = fileName(n);
        const double seconds = walk.frames * 1152.0 / walk.sampleRate;
        if (kLoops.count(f)) {
            EXPECT_EQ(walk.channels, 2) << n;
            EXPECT_GE(seconds, 20) << n;
            EXPECT_LE(seconds, 45) << n;
        } else if (kOnce.count(f)) {
            EXPECT_GE(seconds, 3) << n;
            EXPECT_LE(seconds, 9) << n;
        } else {
            EXPECT_EQ(walk.channels, 1) << n;
            EXPECT_GE(seconds, 0.05) << n;
            EXPECT_LE(seconds, 4) << n << ": an effect that long would pile up";
        }
    }
}

TEST(SoundFilesTest, SoundsAreNeitherSilentNorClipped) {
    for (const auto& n : manifestNames()) {
        const auto d = mp3probe::decode(kResources + "/" + n);
        ASSERT_TRUE(d.ok) << n << ": " << d.problem;
        const auto l = levelsOf(d);
        EXPECT_LT(l.peak, 0.98) << n << " clips";
        EXPECT_GT(l.peak, 0.3) << n << " is too quiet";
        EXPECT_GT(l.rms, 0.02) << n << " is nearly silent";
        if (kLoops.count(fileName(n))) {
            EXPECT_GT(l.rms, 0.08) << n;
            EXPECT_LT(l.longestQuiet, 0.5) << n << " drops out for " << l.longestQuiet << " s";
        }
    }
}

TEST(SoundFilesTest, MusicLoopsCarryTheirWrapAndJoinWithoutAGap) {
    for (const auto& f : kLoops) {
        const auto path = kResources + "/music/" + f;
        const auto walk = mp3probe::walkFrames(mp3probe::readBytes(path));
        ASSERT_TRUE(walk.ok) << f << ": " << walk.problem;
        // The loop was encoded between its own end and start, and the file says to drop that
        // context: more than the encoder's own 576 samples of priming.
        EXPECT_GE(walk.delay, 576 + 1152) << f;
        EXPECT_GE(walk.padding, 1152) << f;
        const auto d = mp3probe::decode(path);
        ASSERT_TRUE(d.ok) << f << ": " << d.problem;
        // The decoder honours the edited information frame: exactly the loop comes out.
        EXPECT_EQ(static_cast<long>(d.frames()), long(walk.frames) * 1152 - walk.delay - walk.padding) << f;
        const size_t n = d.frames();
        ASSERT_GT(n, 44100u);
        for (const auto& ch : d.pcm) {
            // Neither end is a fade or a gap: the first and last tenth of a second carry sound
            // like the middle of the loop does.
            double edge = 0, middle = 0;
            for (size_t k = 0; k < 4410; ++k) {
                edge += std::fabs(ch[k]) + std::fabs(ch[n - 1 - k]);
                middle += std::fabs(ch[n / 2 - 2205 + k]) * 2;
            }
            EXPECT_GT(edge, middle * 0.25) << f << " fades at its ends";
        }
    }
}

// How one channel behaves around a point, against how the rest of it behaves: the sample step
// there and the level change between the 10 ms before and the 10 ms after, each as a rank
// among the same measures taken all through the channel.
struct JoinRank {
    double step = 0, stepTypical = 0;    // the step, and 99.9 % of all steps are smaller
    double level = 0, levelTypical = 0;  // the level ratio (>= 1), and 90 % of ratios are smaller
    double before = 0, median = 0;       // rms of the 10 ms before the point, median window rms
};

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// The channel read as the game loops it: sample n - 1 runs on into sample 0.
JoinRank rankTheJoin(const std::vector<float>& ch) {
    const size_t n = ch.size(), w = 441;
    auto at = [&](size_t i) { return ch[i % n]; };
    auto rms = [&](size_t from) {
        double s = 0;
        for (size_t i = 0; i < w; ++i) s += double(at(from + i)) * at(from + i);
        return std::sqrt(s / w);
    };
    JoinRank r;
    std::vector<double> steps, ratios, levels;
    for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(ch[i] - ch[i - 1]));
    for (size_t from = w; from + w <= n; from += w / 2) {
        const double a = rms(from - w), b = rms(from);
        levels.push_back(b);
        ratios.push_back(std::max(a, b) / std::max(1e-4, std::min(a, b)));
    }
    r.step = std::fabs(ch[0] - ch[n - 1]);
    r.stepTypical = quantile(steps, 0.999);
    r.before = rms(n - w);
    const double after = rms(0);
    r.level = std::max(r.before, after) / std::max(1e-4, std::min(r.before, after));
    r.levelTypical = quantile(ratios, 0.9);
    r.median = quantile(levels, 0.5);
    return r;
}

// A loop ends where it begins: at the join the level and the waveform carry on as at any
// ordinary moment of the music, so the repeat is not heard (no cut from a fading end into a
// loud start, no click from a step).
TEST(SoundFilesTest, MusicLoopsEndWhereTheyBegin) {
    for (const auto& f : kLoops) {
        const auto d = mp3probe::decode(kResources + "/music/" + f);
        ASSERT_TRUE(d.ok) << f << ": " << d.problem;
        for (size_t c = 0; c < d.pcm.size(); ++c) {
            const JoinRank r = rankTheJoin(d.pcm[c]);
            EXPECT_LE(r.step, r.stepTypical) << f << " channel " << c << " clicks at the join";
            EXPECT_LE(r.level, r.levelTypical) << f << " channel " << c << " jumps in level at the join";
            EXPECT_GT(r.before, r.median * 0.3) << f << " channel " << c << " ends nearly silent";
        }
    }
}

TEST(SoundFilesTest, TheSoundsStayModest) {
    uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(kResources + "/music")) total += entry.file_size();
    EXPECT_LT(total, 12u << 20) << "the sounds' share of the 80 MB of product data";
}

}  // namespace
