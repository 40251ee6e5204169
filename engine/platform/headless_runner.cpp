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

ScriptCommand noArgs(std::function<void(HeadlessRunner&)> fn) {
    ScriptCommand c;
    c.run = [fn = std::move(fn)](HeadlessRunner& r, const ScriptLine&, std::string&) {
        fn(r);
        return true;
    };
    return c;
}

// Puts the process clock back when a run ends, however it ends.
class ClockSwap {
public:
    explicit ClockSwap(std::shared_ptr<Clock> clock) : m_previous(Clock::install(std::move(clock))) {}
    ~ClockSwap() { Clock::install(m_previous); }

private:
    std::shared_ptr<Clock> m_previous;
};

}  // namespace

HeadlessRunner::HeadlessRunner(Application& app) : m_app(app) { registerBuiltins(); }

HeadlessRunner::~HeadlessRunner() = default;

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

    ScriptCommand logLine;
    logLine.style = ArgStyle::RestOfLine;
    logLine.usage = "log TEXT";
    logLine.run = [](HeadlessRunner&, const ScriptLine& line, std::string&) {
        log("%s", line.args[0].c_str());
        return true;
    };
    registerCommand("log", std::move(logLine));

    registerCommand("dump", dumpCommand());
}

bool HeadlessRunner::finished() const { return m_quit || Conductor::instance().isEndRequested(); }

void HeadlessRunner::stepFrames(int64_t n) {
    Conductor* conductor = &Conductor::instance();
    SessionTape& tape = SessionTape::instance();
    for (int64_t i = 0; i < n && !finished(); ++i) {
        playRecordedInput();
        if (finished()) break;
        tape.setFrame(m_framesRun);
        if (m_clock) m_clock->advance(m_frameSeconds);
        conductor->mainLoop(m_frameSeconds);
        ++m_framesRun;
        tape.setFrame(m_framesRun);
        if (m_afterFrame) m_afterFrame(*this);
    }
}

// Input goes on the tape as it is given; a replay gives the recorded input instead, by the
// start of the frame after the one it was given at, and the script's own input lines give
// nothing of their own.
namespace {
constexpr std::string_view kInput = "input";

std::string hexFloat(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}
}  // namespace

bool HeadlessRunner::tapeInput(const std::string& what) {
    SessionTape& tape = SessionTape::instance();
    if (tape.replaying()) {
        // Where the script gives input the recording's input of this frame comes, so that
        // a replay from the recording's own script keeps its order with dumps and pictures.
        playRecordedInput();
        return false;
    }
    tape.record(kInput, m_inputs++, what);
    return true;
}

void HeadlessRunner::touch(TouchPhase phase, Vec2 location) {
    if (!tapeInput("touch " + std::to_string(static_cast<int>(phase)) + " " + hexFloat(location.x) + " " +
                   hexFloat(location.y)))
        return;
    Conductor::instance().events().dispatchTouch(phase, 0, location);
}

void HeadlessRunner::key(KeyCode code, bool down) {
    if (!tapeInput("key " + std::to_string(static_cast<int>(code)) + (down ? " 1" : " 0"))) return;
    Conductor::instance().events().dispatchKey(code, down);
}

bool HeadlessRunner::text(const std::string& text) {
    if (!tapeInput("text " + text)) return true;
    return m_textSink && m_textSink(text);
}

void HeadlessRunner::presence(bool here) {
    if (!tapeInput(here ? "foreground" : "background")) return;
    here ? m_app.onForeground() : m_app.onBackground();
}

void HeadlessRunner::playRecordedInput() {
    SessionTape& tape = SessionTape::instance();
    if (!tape.replaying()) return;
    while (std::optional<TapeEvent> e = tape.takeDue(kInput, m_framesRun)) {
        const std::string& d = e->data;
        int a = 0, b = 0;
        float x = 0, y = 0;
        if (std::sscanf(d.c_str(), "touch %d %a %a", &a, &x, &y) == 3) {
            Conductor::instance().events().dispatchTouch(static_cast<TouchPhase>(a), 0, {x, y});
        } else if (std::sscanf(d.c_str(), "key %d %d", &a, &b) == 2) {
            Conductor::instance().events().dispatchKey(static_cast<KeyCode>(a), b != 0);
        } else if (d.rfind("text ", 0) == 0) {
            if (m_textSink) m_textSink(d.substr(5));
        } else if (d == "background" || d == "foreground") {
            d == "foreground" ? m_app.onForeground() : m_app.onBackground();
        } else {
            tape.diverge("an input the game does not know: " + d);
        }
    }
}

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
    if (!parsed.ok()) return fail(kHeadlessBadScript, name + " " + parsed.error->describe());

    m_clock = std::make_shared<ManualClock>();
    m_inputs = 0;
    SessionTape& tape = SessionTape::instance();
    tape.setFrame(0);
    ClockSwap swap(tape.mode() == SessionTape::Mode::Off ? std::shared_ptr<Clock>(m_clock)
                                                         : std::make_shared<TapeClock>(m_clock));
    Random::instance().seed(m_seed);
    Conductor::instance().setFrameSize(m_frameSize.width, m_frameSize.height);

    int status = kHeadlessOk;
    if (!m_app.onStart()) {
        status = fail(kHeadlessFailed, "the application did not finish launching");
    } else {
        for (const ScriptLine& line : parsed.lines) {
            if (finished()) break;
            std::string error;
            if (!m_commands.at(line.command).run(*this, line, error)) {
                status = fail(kHeadlessFailed, name + " line " + std::to_string(line.number) + ": " +
                                                   (error.empty() ? "failed" : error) + " (" + line.text + ")");
                break;
            }
        }
    }
    if (status == kHeadlessOk && !tape.divergence().empty()) status = fail(kHeadlessFailed, tape.divergence());
    m_clock = nullptr;
    return status;
}

int HeadlessRunner::runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(kHeadlessBadScript, "cannot read script " + path);
    std::stringstream buf;
    buf << in.rdbuf();
    return runScript(buf.str(), path);
}

int runHeadless(const HeadlessOptions& options, Application& app) {
    HeadlessRunner runner(app);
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
