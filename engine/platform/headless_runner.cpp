/*
 * Turns a script into frames of the game. runScript parses the whole text against the command
 * table, puts a hand-moved clock in place, seeds the random generator, launches the application
 * and runs the lines in order; the handlers call back into the runner, where stepFrames moves
 * clock and Conductor together. Input goes through m_door, and the session tape is told the frame
 * number before and after each frame, so that what is recorded and what is replayed agree on the
 * frame. The frame count, quit flag and last error are reset when a run starts.
 */
#include "engine/platform/headless_runner.h"

#include <fstream>
#include <sstream>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/key_code.h"
#include "engine/platform/scene_dump.h"
#include "engine/platform/session_tape.h"
#include "engine/platform/tape_clock.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"

namespace eng {
namespace {

// Dereferences without a test: a command that uses it needs two arguments and checkNumbers as its
// check, which is applied while the script is parsed.
Vec2 pointOf(const ScriptLine& line) {
    return {static_cast<float>(*parseNumber(line.args[0])), static_cast<float>(*parseNumber(line.args[1]))};
}

ScriptCommand touchCommand(const char* usage, TouchPhase phase) {
    ScriptCommand c;
    c.minArgs = c.maxArgs = 2;
    c.usage = usage;
    c.check = checkNumbers;
    c.run = [phase](HeadlessRunner& r, const ScriptLine& line, std::string&) {
        r.touch(phase, pointOf(line));
        return true;
    };
    return c;
}

// The handler cannot fail the run; the argument limits stay at ScriptCommand's defaults.
ScriptCommand noArgs(std::function<void(HeadlessRunner&)> fn) {
    ScriptCommand c;
    c.run = [fn = std::move(fn)](HeadlessRunner& r, const ScriptLine&, std::string&) {
        fn(r);
        return true;
    };
    return c;
}

}  // namespace

HeadlessRunner::HeadlessRunner(Application& app) : m_app(app), m_door(app, nullptr) { registerBuiltins(); }

HeadlessRunner::~HeadlessRunner() = default;

// Refuses a command without a handler, since calling an empty std::function throws. emplace keeps
// an entry that is already there, so the built-ins, registered in the constructor, cannot be
// replaced.
bool HeadlessRunner::registerCommand(const std::string& name, ScriptCommand command) {
    if (name.empty() || !command.run) return false;
    return m_commands.emplace(name, std::move(command)).second;
}

void HeadlessRunner::registerBuiltins() {
    ScriptCommand wait;
    wait.minArgs = wait.maxArgs = 1;
    wait.usage = "wait FRAMES";
    wait.check = [](const std::vector<std::string>& a) -> std::string {
        return parseCount(a[0]) ? "" : "\"" + a[0] + "\" is not a number of frames";
    };
    wait.run = [](HeadlessRunner& r, const ScriptLine& line, std::string&) {
        r.stepFrames(*parseCount(line.args[0]));
        return true;
    };
    registerCommand("wait", std::move(wait));

    // Takes argument count, usage and check from touchCommand and replaces only the handler. The
    // frame in between lets the game see the touch held: after 2 frames, the press comes at frame
    // 2 and the release at frame 3.
    ScriptCommand tap = touchCommand("tap X Y", TouchPhase::Began);
    tap.run = [](HeadlessRunner& r, const ScriptLine& line, std::string&) {
        Vec2 p = pointOf(line);
        r.touch(TouchPhase::Began, p);
        r.stepFrames(1);
        r.touch(TouchPhase::Ended, p);
        return true;
    };
    registerCommand("tap", std::move(tap));
    registerCommand("down", touchCommand("down X Y", TouchPhase::Began));
    registerCommand("move", touchCommand("move X Y", TouchPhase::Moved));
    registerCommand("up", touchCommand("up X Y", TouchPhase::Ended));

    ScriptCommand key;
    key.minArgs = key.maxArgs = 1;
    key.usage = "key NAME";
    key.check = [](const std::vector<std::string>& a) -> std::string {
        return keyCodeFromName(a[0]) ? "" : "unknown key \"" + a[0] + "\"";
    };
    key.run = [](HeadlessRunner& r, const ScriptLine& line, std::string&) {
        KeyCode code = *keyCodeFromName(line.args[0]);
        // Press and release fall in the same frame, unlike those of tap.
        r.key(code, true);
        r.key(code, false);
        return true;
    };
    registerCommand("key", std::move(key));

    ScriptCommand text;
    text.minArgs = text.maxArgs = 1;
    text.usage = "text \"...\"";
    text.run = [](HeadlessRunner& r, const ScriptLine& line, std::string&) {
        if (!r.text(line.args[0])) log("headless: line %d: no text input takes the text; dropped", line.number);
        return true;
    };
    registerCommand("text", std::move(text));

    registerCommand("background", noArgs([](HeadlessRunner& r) { r.presence(false); }));
    registerCommand("foreground", noArgs([](HeadlessRunner& r) { r.presence(true); }));
    registerCommand("quit", noArgs([](HeadlessRunner& r) { r.requestQuit(); }));
    // Replaying: on to the frame after the recording's last event (a session recorded in a
    // window has no script of its own to say how long it ran).
    registerCommand("replay-to-end", noArgs([](HeadlessRunner& r) {
        const SessionTape& tape = SessionTape::instance();
        // With the last event on frame 10 and 4 frames run, 10 - 4 + 1 = 7 more frames bring the
        // count to 11. The >= test keeps the unsigned difference from wrapping.
        if (tape.replaying() && tape.lastFrame() >= r.framesRun()) r.stepFrames(int64_t(tape.lastFrame() - r.framesRun() + 1));
    }));

    ScriptCommand logLine;
    logLine.style = ArgStyle::RestOfLine;
    logLine.usage = "log TEXT";
    logLine.run = [](HeadlessRunner&, const ScriptLine& line, std::string&) {
        // Passed as an argument, so a % in the script is not read as a format.
        log("%s", line.args[0].c_str());
        return true;
    };
    registerCommand("log", std::move(logLine));

    registerCommand("dump", dumpCommand());
}

bool HeadlessRunner::finished() const { return m_quit || Conductor::instance().isEndRequested(); }

// Stops early once the run is finished; zero or a negative n runs nothing.
void HeadlessRunner::stepFrames(int64_t n) {
    Conductor* conductor = &Conductor::instance();
    SessionTape& tape = SessionTape::instance();
    for (int64_t i = 0; i < n && !finished(); ++i) {
        // Replayed input comes before the frame and may itself end the run, hence the second
        // check.
        m_door.playDue();
        if (finished()) break;
        tape.setFrame(m_framesRun);
        const float dt = tapedFrameTime(m_framesRun, m_frameSeconds);
        // Moved before mainLoop, so the game reads the time at the end of its frame. m_clock is
        // null outside a run.
        if (m_clock) m_clock->advance(dt);
        conductor->mainLoop(dt);
        ++m_framesRun;
        // Input given between two frames belongs to the frame to come, so the tape gets the new
        // number at once.
        tape.setFrame(m_framesRun);
        if (m_afterFrame) m_afterFrame(*this);
    }
}

// Input goes through the door (input_tape.h): recorded as it is given, or, replaying, the
// recorded input instead and the script's own input lines give nothing of their own.
void HeadlessRunner::touch(TouchPhase phase, Vec2 location) { m_door.touch(phase, location); }

void HeadlessRunner::key(KeyCode code, bool down) { m_door.key(code, down); }

bool HeadlessRunner::text(const std::string& text) { return m_door.text(text); }

void HeadlessRunner::presence(bool here) { m_door.presence(here ? Presence::Foreground : Presence::Background); }

int HeadlessRunner::fail(int status, std::string message) {
    m_lastError = std::move(message);
    log("headless: %s", m_lastError.c_str());
    return status;
}

int HeadlessRunner::runScript(std::string_view script, const std::string& name) {
    m_lastError.clear();
    m_quit = false;
    m_framesRun = 0;
    ParsedScript parsed = parseScript(script, m_commands);
    // Returns before clock, seed or application are touched.
    if (!parsed.ok()) return fail(kHeadlessBadScript, name + " " + parsed.error->describe());

    m_clock = std::make_shared<ManualClock>();
    m_door.restart();
    SessionTape& tape = SessionTape::instance();
    tape.setFrame(0);
    // Without a tape the game reads the manual clock directly; with one, through a TapeClock
    // around it. Either way stepFrames advances m_clock, and swap puts the previous clock back on
    // return.
    ClockSwap swap(tape.mode() == SessionTape::Mode::Off ? std::shared_ptr<Clock>(m_clock)
                                                         : std::make_shared<TapeClock>(m_clock));
    // Seeded before onStart, so that random numbers drawn during launch repeat too.
    Random::instance().seed(m_seed);
    const Size frameSize = tapedFrameSize(m_frameSize);
    Conductor::instance().setFrameSize(frameSize.width, frameSize.height);

    int status = kHeadlessOk;
    if (!m_app.onStart()) {
        status = fail(kHeadlessFailed, "the application did not finish launching");
    } else {
        for (const ScriptLine& line : parsed.lines) {
            // Lines left after quit or the game's own end are skipped, and the run still counts as
            // good.
            if (finished()) break;
            std::string error;
            if (!m_commands.at(line.command).run(*this, line, error)) {
                status = fail(kHeadlessFailed, name + " line " + std::to_string(line.number) + ": " +
                                                   (error.empty() ? "failed" : error) + " (" + line.text + ")");
                break;
            }
        }
    }
    // A run that has already failed keeps its own message.
    if (status == kHeadlessOk && !tape.divergence().empty()) status = fail(kHeadlessFailed, tape.divergence());
    m_clock = nullptr;
    return status;
}

int HeadlessRunner::runFile(const std::string& path) {
    // Binary, so the parser gets the file's bytes without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(kHeadlessBadScript, "cannot read script " + path);
    std::stringstream buf;
    buf << in.rdbuf();
    return runScript(buf.str(), path);
}

int runHeadless(const HeadlessOptions& options, Application& app) {
    HeadlessRunner runner(app);
    // A name clash ends the run here, before the script is read.
    for (const auto& [name, command] : options.commands) {
        if (!runner.registerCommand(name, command)) {
            log("headless: command \"%s\" is already taken", name.c_str());
            return kHeadlessFailed;
        }
    }
    runner.setSeed(options.seed);
    runner.setFrameSize(options.frameSize);
    if (options.textSink) runner.setTextSink(options.textSink);
    if (options.afterFrame) runner.setAfterFrame(options.afterFrame);
    return runner.runFile(options.scriptPath);
}

}  // namespace eng
