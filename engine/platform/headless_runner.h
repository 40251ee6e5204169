#pragma once
// The headless host: runs the game without a window, from a script, one frame at a time.
//
// Every frame lasts exactly 1/60 s: the process clock is a ManualClock that moves by that
// much per frame (also while the app is in the background and the frame loop is stopped),
// and the process random generator is seeded from the options, so the same seed and
// script give the same run, frame for frame.
//
// The whole script is checked first; a bad line fails the run before the first frame. The
// run ends at the end of the script, at `quit`, or when the game calls Conductor::end().
//
// Built-in commands (coordinates in design units, y up from the bottom):
//   wait FRAMES       run that many frames
//   tap X Y           touch down, one frame, touch up
//   down X Y / move X Y / up X Y
//   key NAME          press and release a key (back, enter, ...)
//   text "..."        type text into the focused text input
//   background        the app goes to the background
//   foreground        and comes back
//   log TEXT          write TEXT to the log
//   dump FILE         write the running scene as JSON (scene_dump.h)
//   quit              end the run
//   replay-to-end     replaying, run on past the recording's last event
// Other modules add commands with registerCommand (e.g. screenshot FILE).
//
// With the session tape on (session_tape.h) the run's clock readings and input go on the
// tape; replaying, they come from it and the script's input lines give nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/types.h"
#include "engine/event/key_code.h"
#include "engine/event/touch.h"
#include "engine/platform/headless_script.h"
#include "engine/platform/input_tape.h"

namespace eng {

class Application;
class ManualClock;

inline constexpr int kHeadlessOk = 0;
inline constexpr int kHeadlessFailed = 1;     // a command failed, or the app did not launch
inline constexpr int kHeadlessBadScript = 2;  // unreadable file or bad line; nothing ran

class HeadlessRunner {
public:
    // `app` must outlive the runner.
    explicit HeadlessRunner(Application& app);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // --- set-up, before a run ---
    // False (and nothing changes) when the name is taken.
    bool registerCommand(const std::string& name, ScriptCommand command);
    void setSeed(uint32_t seed) { m_seed = seed; }
    // The simulated window, in pixels.
    void setFrameSize(Size pixels) { m_frameSize = pixels; }
    // Where `text` goes; it returns false when nothing takes text (then the text is logged
    // and dropped). Without a sink all text is dropped.
    void setTextSink(std::function<bool(const std::string& text)> sink) { m_door.setTextSink(std::move(sink)); }
    // Called after every frame, e.g. to draw it.
    void setAfterFrame(std::function<void(HeadlessRunner&)> fn) { m_afterFrame = std::move(fn); }

    // --- running ---
    // Checks and runs a script; returns one of the kHeadless statuses. `name` labels
    // error messages.
    int runScript(std::string_view script, const std::string& name = "script");
    int runFile(const std::string& path);
    // Why the last run failed ("" after a good run).
    const std::string& lastError() const { return m_lastError; }

    // --- for command handlers, during a run ---
    void stepFrames(int64_t n);
    void touch(TouchPhase phase, Vec2 location);
    void key(KeyCode code, bool down);
    // False when nothing takes the text.
    bool text(const std::string& text);
    // The app goes to the background (false) or comes back (true).
    void presence(bool here);
    void requestQuit() { m_quit = true; }
    bool finished() const;
    uint64_t framesRun() const { return m_framesRun; }
    float frameSeconds() const { return m_frameSeconds; }
    Application& app() { return m_app; }
    // The clock of the current run (null outside a run).
    ManualClock* clock() { return m_clock.get(); }

private:
    void registerBuiltins();
    int fail(int status, std::string message);

    Application& m_app;
    CommandTable m_commands;
    uint32_t m_seed = 0;
    Size m_frameSize{1024, 768};
    float m_frameSeconds = 1.0f / 60;
    std::function<void(HeadlessRunner&)> m_afterFrame;
    std::shared_ptr<ManualClock> m_clock;
    uint64_t m_framesRun = 0;
    InputDoor m_door;
    bool m_quit = false;
    std::string m_lastError;
};

struct HeadlessOptions {
    std::string scriptPath;
    uint32_t seed = 0;
    Size frameSize{1024, 768};
    std::function<bool(const std::string&)> textSink;
    std::function<void(HeadlessRunner&)> afterFrame;
    CommandTable commands;  // added to the built-ins
};

// Runs the script of `options` against `app`; returns the process exit status.
int runHeadless(const HeadlessOptions& options, Application& app);

}  // namespace eng
