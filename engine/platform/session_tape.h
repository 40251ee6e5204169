#pragma once
// The tape of a session: what came into the game from outside (clock readings, inputs,
// connect results, bytes read from the servers, HTTP answers), each with its frame number,
// plus the seed and the writable directory's files at the start. A run records it to one
// file; a headless run replays it without any server and reaches the same state.
//
// Each seam where the game meets the outside keeps its own count of calls on a channel
// ("clock", "input", "read:hall", "http", ...) and either records what the outside said
// for that call, or, replaying, takes what was recorded for it. A call that was not
// recorded (a read that found nothing) takes nothing; a seam that finds the tape used up or
// not matching calls diverge(), and the run ends failed with the reason.
//
// The file is text: a header naming the game's version, the seed and the frame time, the
// starting files, one line per event, and a last line with the count of events and a
// CRC-32 of everything before it, so a truncated, damaged or edited file is refused with
// a clear message before anything runs. Process-wide; main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct TapeEvent {
    uint64_t frame = 0;
    std::string channel;
    uint64_t call = 0;
    std::string data;  // raw bytes
};

struct TapeFile {
    std::string path;  // relative to the writable directory, '/' separated
    std::string bytes;
};

class SessionTape {
public:
    enum class Mode { Off, Recording, Replaying };

    static SessionTape& instance();

    Mode mode() const { return m_mode; }
    bool recording() const { return m_mode == Mode::Recording; }
    bool replaying() const { return m_mode == Mode::Replaying; }

    // Starts a recording to `path`, which is written by finish(). The starting files are
    // the regular files under `writableDir` except those `keepOut` says to leave out or to
    // replace (it returns the stand-in bytes, or nothing to leave the file out).
    using FileFilter = std::optional<std::string> (*)(const std::string& path, const std::string& bytes);
    bool startRecording(const std::string& path, uint32_t seed, float frameSeconds, const std::string& writableDir,
                        FileFilter keepOut, std::string& error);
    // Reads and checks a whole replay file; false with the reason in `error`.
    bool loadReplay(const std::string& path, std::string& error);
    // Writes the starting files into `writableDir`, which must hold nothing yet.
    bool restoreFiles(const std::string& writableDir, std::string& error) const;

    uint32_t seed() const { return m_seed; }
    float frameSeconds() const { return m_frameSeconds; }
    const std::vector<TapeFile>& files() const { return m_files; }

    // Replaying: the frame of the last recorded event.
    uint64_t lastFrame() const { return m_lastFrame; }

    // The host tells the frame about to run (the number of frames run so far).
    void setFrame(uint64_t frame) { m_frame = frame; }
    uint64_t frame() const { return m_frame; }

    // Recording: what the outside said for call `call` of `channel`.
    void record(std::string_view channel, uint64_t call, std::string_view data);
    // Replaying: the data recorded for call `call` of `channel`, when the channel's next
    // event is that call's; nothing otherwise.
    std::optional<std::string> take(std::string_view channel, uint64_t call);
    // Replaying: the channel's next event when it was recorded at or before `frame`.
    std::optional<TapeEvent> takeDue(std::string_view channel, uint64_t frame);

    // The replay has left the recording; the first reason is kept and logged.
    void diverge(const std::string& what);
    const std::string& divergence() const { return m_divergence; }

    // Recording: writes the file (atomically). Replaying: reports a divergence, if any.
    // Either way the tape is off afterwards.
    bool finish(std::string& error);
    // Off, everything forgotten (tests).
    void reset();

    // The format's first line, and the version written after it.
    static constexpr const char* kMagic = "reefshot replay";
    static constexpr int kFormat = 1;
    // The game version written into recordings and required of replays.
    static void setGameVersion(std::string version);

    // The text of a tape (exposed for tests that damage it).
    std::string serialize() const;
    bool parse(std::string_view text, const std::string& name, std::string& error);

private:
    Mode m_mode = Mode::Off;
    std::string m_path;
    uint32_t m_seed = 0;
    float m_frameSeconds = 1.0f / 60;
    uint64_t m_frame = 0;
    uint64_t m_lastFrame = 0;
    std::vector<TapeFile> m_files;
    std::vector<TapeEvent> m_events;                           // recording, in order
    std::map<std::string, std::deque<TapeEvent>, std::less<>> m_queues;  // replaying, per channel
    std::string m_divergence;
};

}  // namespace eng
