/*
 * Encodes audio to a constant-bitrate MP3 in memory through LAME, and writes bytes to disk through
 * a temporary file. For a seamless loop, encodeMp3 feeds the encoder extra samples from the loop's
 * other end on each side, then enlarges the delay and padding in the information frame so that a
 * player honouring them trims the extra away. That frame is fetched after the flush, located by
 * findLameTag, and checked and resealed with lameTagCrc. Failures are reported as text, not thrown
 * by this code.
 */
#include "mp3_encoder.h"

#include <lame.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace sound {
namespace {

// Samples of context on each side of a loop: two granules of 1152 cover the overlap of the
// encoder's transform and leave the joint well inside real signal.
constexpr size_t kLoopContext = 2304;

// Does no bounds check; the caller must make sure that four bytes exist at `at`.
uint32_t readBE32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

}  // namespace

// CRC-16 taken lowest bit first, starting from 0, so the single byte 1 gives 0xC0C1.
uint16_t lameTagCrc(const uint8_t* data, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

LameTagFields findLameTag(const std::vector<uint8_t>& f) {
    if (f.size() < 4 || f[0] != 0xFF || (f[1] & 0xE0) != 0xE0) return {};
    const bool mpeg1 = (f[1] & 0x18) == 0x18;
    const bool mono = (f[3] >> 6) == 3;
    // The tag follows the 4-byte header and the side information, whose size depends on version
    // and channel mode. For MPEG-1 stereo it is at 36; with all four optional fields, "LAME" is at
    // 156, delay and padding at 177 and the checksum at 190.
    const size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    size_t at = 4 + sideInfo;
    if (f.size() < at + 8 || (std::memcmp(&f[at], "Info", 4) != 0 && std::memcmp(&f[at], "Xing", 4) != 0)) return {};
    const uint32_t flags = readBE32(f, at + 4);
    at += 8;
    if (flags & 1) at += 4;    // frames
    if (flags & 2) at += 4;    // bytes
    if (flags & 4) at += 100;  // seek table
    if (flags & 8) at += 4;    // quality
    // The 36 bytes reach just past the two-byte checksum, so both returned positions can be read
    // and written without further checks.
    if (f.size() < at + 36 || std::memcmp(&f[at], "LAME", 4) != 0) return {};
    return {at + 21, at + 34};
}

Mp3 encodeMp3(const Audio& audio, int kbps, bool seamlessLoop) {
    Mp3 out;
    const auto& left = audio.samples.left;
    // Mono passes its one channel as both sides, so the code below needs no separate path.
    const auto& right = audio.channels == 2 ? audio.samples.right : audio.samples.left;
    if (left.empty() || right.size() != left.size()) {
        out.error = "no samples";
        return out;
    }
    // The deleter closes the encoder on every return below, including the error ones.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf) {
        out.error = "lame_init failed";
        return out;
    }
    lame_set_in_samplerate(gf.get(), kRate);
    lame_set_out_samplerate(gf.get(), kRate);
    lame_set_num_channels(gf.get(), audio.channels);
    lame_set_mode(gf.get(), audio.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(gf.get(), vbr_off);
    lame_set_brate(gf.get(), kbps);
    lame_set_quality(gf.get(), 5);
    lame_set_bWriteVbrTag(gf.get(), 1);
    if (lame_init_params(gf.get()) < 0) {
        out.error = "lame_init_params failed";
        return out;
    }

    // The input: for a loop, its tail, the loop, its head.
    const size_t context = seamlessLoop ? std::min(kLoopContext, left.size()) : 0;
    // A loop of 10000 samples becomes 14608: its last 2304, the whole, then its first 2304. A loop
    // shorter than that uses its full length as context.
    auto stretched = [&](const Mono& m) {
        Mono s;
        s.reserve(m.size() + 2 * context);
        s.insert(s.end(), m.end() - static_cast<long>(context), m.end());
        s.insert(s.end(), m.begin(), m.end());
        s.insert(s.end(), m.begin(), m.begin() + static_cast<long>(context));
        return s;
    };
    const Mono inL = stretched(left), inR = stretched(right);

    constexpr size_t kChunk = 1152 * 8;
    // LAME's worst case for a chunk: 1.25 bytes per sample plus 7200, which also leaves room for
    // the flush.
    std::vector<uint8_t> buffer(kChunk * 5 / 4 + 7200);
    for (size_t at = 0; at < inL.size(); at += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, inL.size() - at));
        const int written = lame_encode_buffer_ieee_float(gf.get(), inL.data() + at, inR.data() + at, n, buffer.data(),
                                                          static_cast<int>(buffer.size()));
        if (written < 0) {
            out.error = "lame_encode_buffer failed (" + std::to_string(written) + ")";
            return out;
        }
        // Zero bytes is a normal result, as the encoder holds samples back until a frame is full.
        out.bytes.insert(out.bytes.end(), buffer.begin(), buffer.begin() + written);
    }
    const int flushed = lame_encode_flush(gf.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) {
        out.error = "lame_encode_flush failed";
        return out;
    }
    out.bytes.insert(out.bytes.end(), buffer.begin(), buffer.begin() + flushed);

    // LAME left room for the information frame at the start; write it there.
    std::vector<uint8_t> tag(8192);
    // Has to come after the flush, since the frame describes the finished stream.
    const size_t tagSize = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
    if (tagSize == 0 || tagSize > out.bytes.size()) {
        out.error = "no information frame";
        return out;
    }
    tag.resize(tagSize);
    if (context > 0) {
        const auto fields = findLameTag(tag);
        // A matching checksum shows that the positions found are right before any byte is changed.
        if (fields.crc == 0 || lameTagCrc(tag.data(), fields.crc) != ((tag[fields.crc] << 8) | tag[fields.crc + 1])) {
            out.error = "unexpected information frame";
            return out;
        }
        uint8_t* dp = &tag[fields.delayPadding];
        // Delay and padding are 12 bits each, packed into three bytes. Values of 576 and 1000 are
        // stored as 24 03 E8 in hex; with 2304 added to both they become B4 0C E8.
        const size_t delay = (size_t(dp[0]) << 4 | dp[1] >> 4) + context;
        const size_t padding = (size_t(dp[1] & 0x0F) << 8 | dp[2]) + context;
        if (delay > 0xFFF || padding > 0xFFF) {
            out.error = "loop context does not fit the information frame";
            return out;
        }
        dp[0] = static_cast<uint8_t>(delay >> 4);
        dp[1] = static_cast<uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
        dp[2] = static_cast<uint8_t>(padding & 0xFF);
        // The changed bytes lie within the checksummed range, so the sum must be taken again after
        // they are written.
        const uint16_t crc = lameTagCrc(tag.data(), fields.crc);
        tag[fields.crc] = static_cast<uint8_t>(crc >> 8);
        tag[fields.crc + 1] = static_cast<uint8_t>(crc & 0xFF);
    }
    // Overwrites the reserved frame in place; inserting would shift the audio and leave the
    // placeholder in the stream.
    std::copy(tag.begin(), tag.end(), out.bytes.begin());
    return out;
}

std::string writeBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // An error here is not reported at once; if the directory is missing, opening the temporary
    // file fails below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    {
        // The inner scope closes the file before the rename, which some platforms require. Until
        // then the target keeps its old content.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) return "cannot write " + temp.string();
    }
    fs::rename(temp, target, ec);
    return ec ? "cannot rename " + temp.string() + ": " + ec.message() : std::string();
}

}  // namespace sound
