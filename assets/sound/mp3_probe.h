#pragma once
// Test support: walks the frames of an MP3 file by their headers and decodes it with
// libmpg123 (the decoder behind SDL2_mixer's MP3 playback), gaplessly.

#include <mpg123.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mp3probe {

struct FrameWalk {
    bool ok = false;
    std::string problem;
    int frames = 0;        // audio frames, after the information frame
    int sampleRate = 0;
    int channels = 0;
    bool lameInfo = false; // the first frame is an "Info"/"Xing" frame
    int delay = -1;        // samples of priming the LAME extension says to drop, -1 if none
    int padding = -1;      // samples of padding at the end to drop
};

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// MPEG-1 layer III frames only: what the generator writes and every player reads.
inline FrameWalk walkFrames(const std::vector<uint8_t>& b) {
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    FrameWalk w;
    size_t at = 0;
    int index = 0;
    while (at < b.size()) {
        if (at + 4 > b.size()) {
            w.problem = "a truncated header at byte " + std::to_string(at);
            return w;
        }
        const uint8_t h1 = b[at + 1], h2 = b[at + 2], h3 = b[at + 3];
        if (b[at] != 0xFF || (h1 & 0xE0) != 0xE0) {
            w.problem = "lost frame sync at byte " + std::to_string(at);
            return w;
        }
        if ((h1 & 0x18) != 0x18 || (h1 & 0x06) != 0x02) {
            w.problem = "not MPEG-1 layer III at byte " + std::to_string(at);
            return w;
        }
        const int bitrate = kbps[h2 >> 4], rate = rates[(h2 >> 2) & 3], padding = (h2 >> 1) & 1;
        if (bitrate == 0 || rate == 0) {
            w.problem = "bad bitrate or sample rate at byte " + std::to_string(at);
            return w;
        }
        const int channels = (h3 >> 6) == 3 ? 1 : 2;
        if (index == 0) {
            w.sampleRate = rate;
            w.channels = channels;
            const size_t tag = at + 4 + (channels == 1 ? 17 : 32);
            w.lameInfo = tag + 4 <= b.size() &&
                         (std::string(b.begin() + tag, b.begin() + tag + 4) == "Info" ||
                          std::string(b.begin() + tag, b.begin() + tag + 4) == "Xing");
            // Flags, then the optional frames, bytes, seek table and quality fields, then the
            // LAME extension with the delay and padding 21 bytes into it.
            if (w.lameInfo && tag + 8 <= b.size()) {
                const uint32_t flags = uint32_t(b[tag + 4]) << 24 | uint32_t(b[tag + 5]) << 16 | uint32_t(b[tag + 6]) << 8 | b[tag + 7];
                size_t ext = tag + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
                if (ext + 24 <= b.size() && std::string(b.begin() + ext, b.begin() + ext + 4) == "LAME") {
                    w.delay = b[ext + 21] << 4 | b[ext + 22] >> 4;
                    w.padding = (b[ext + 22] & 0x0F) << 8 | b[ext + 23];
                }
            }
        } else {
            ++w.frames;
        }
        if (rate != w.sampleRate || channels != w.channels) {
            w.problem = "the format changes at byte " + std::to_string(at);
            return w;
        }
        at += 144 * bitrate * 1000 / rate + padding;
        ++index;
    }
    w.ok = at == b.size();
    if (!w.ok) w.problem = "the last frame runs past the end";
    return w;
}

struct Decoded {
    bool ok = false;
    std::string problem;
    int channels = 0;
    long rate = 0;
    std::vector<std::vector<float>> pcm;  // one vector per channel, in [-1, 1]
    size_t frames() const { return pcm.empty() ? 0 : pcm[0].size(); }
};

inline Decoded decode(const std::string& path) {
    Decoded d;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        d.problem = "mpg123_new failed";
        return d;
    }
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        d.problem = "cannot open " + path;
        mpg123_delete(mh);
        return d;
    }
    int encoding = 0, channels = 0;
    mpg123_getformat(mh, &d.rate, &channels, &encoding);
    d.channels = channels;
    d.pcm.assign(channels, {});
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t got = 0;
        const int r = mpg123_read(mh, buffer.data(), buffer.size(), &got);
        const auto* s = reinterpret_cast<const int16_t*>(buffer.data());
        for (size_t i = 0; i + channels <= got / 2; i += channels)
            for (int c = 0; c < channels; ++c) d.pcm[c].push_back(s[i + c] / 32768.0f);
        if (r == MPG123_DONE) break;
        if (r == MPG123_NEW_FORMAT) continue;
        if (r != MPG123_OK) {
            d.problem = mpg123_plain_strerror(r);
            break;
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    d.ok = d.problem.empty();
    return d;
}

}  // namespace mp3probe
