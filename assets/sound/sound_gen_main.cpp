// sound_gen: synthesises every sound of the game and stores it as MP3.
//
//   sound_gen OUT_DIR [--wav WAV_DIR] [--only NAME]
//
// OUT_DIR receives one MP3 per sound ("coin1.mp3", "bgmusic1.mp3", ...); --wav also writes
// 16-bit WAV copies for listening and measuring (sox WAV_DIR/coin1.wav -n stat); --only makes
// one sound. Two worker threads; exit status 0 when every file was written. A full run also
// removes MP3 files of OUT_DIR that are no longer in the catalogue.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalogue.h"
#include "mp3_encoder.h"

namespace {

std::vector<uint8_t> wavBytes(const sound::Audio& a) {
    const uint32_t frames = static_cast<uint32_t>(a.samples.left.size());
    const uint32_t channels = static_cast<uint32_t>(a.channels);
    const uint32_t data = frames * channels * 2;
    std::vector<uint8_t> b(44 + data);
    size_t at = 0;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b[at++] = static_cast<uint8_t>(t[i]);
    };
    text("RIFF"); put(36 + data, 4); text("WAVE");
    text("fmt "); put(16, 4); put(1, 2); put(channels, 2); put(sound::kRate, 4);
    put(sound::kRate * channels * 2, 4); put(channels * 2, 2); put(16, 2);
    text("data"); put(data, 4);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c) {
            const float v = c == 0 ? a.samples.left[i] : a.samples.right[i];
            put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::fmax(-1.f, std::fmin(1.f, v)) * 32767))), 2);
        }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, wavDir, only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--wav" && i + 1 < argc) wavDir = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (outDir.empty() && a[0] != '-') outDir = a;
        else {
            std::fprintf(stderr, "usage: sound_gen OUT_DIR [--wav WAV_DIR] [--only NAME]\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: sound_gen OUT_DIR [--wav WAV_DIR] [--only NAME]\n");
        return 2;
    }

    const auto& files = sound::soundCatalogue();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex printing;
    const auto started = std::chrono::steady_clock::now();
    auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            const auto& file = files[i];
            if (!only.empty() && file.name != only) continue;
            const sound::Audio audio = file.render();
            const auto mp3 = sound::encodeMp3(audio, sound::bitrateOf(file.kind), file.kind == sound::SoundKind::MusicLoop);
            std::string error = mp3.error;
            if (error.empty()) error = sound::writeBytesAtomically(outDir + "/" + file.name, mp3.bytes);
            if (error.empty() && !wavDir.empty()) {
                const auto stem = file.name.substr(0, file.name.rfind('.'));
                error = sound::writeBytesAtomically(wavDir + "/" + stem + ".wav", wavBytes(audio));
            }
            std::lock_guard<std::mutex> lock(printing);
            if (!error.empty()) {
                ++failures;
                std::fprintf(stderr, "sound_gen: %s: %s\n", file.name.c_str(), error.c_str());
            }
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    if (only.empty() && failures == 0) {
        // The folder is ours: a sound that left the catalogue leaves the folder too.
        std::set<std::string> names;
        for (const auto& f : files) names.insert(f.name);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(outDir, ec)) {
            const auto name = entry.path().filename().string();
            const auto ext = entry.path().extension();
            if ((ext == ".mp3" || ext == ".tmp") && !names.count(name)) std::filesystem::remove(entry.path(), ec);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sound_gen: %zu sounds in %.1f s -> %s\n", only.empty() ? files.size() : size_t(1), seconds, outDir.c_str());
    return failures == 0 ? 0 : 1;
}
