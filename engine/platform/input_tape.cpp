/*
 * Passes host input into the game and lets a taped session be played again. Each input method of
 * the door first writes its input as a line of text and asks pass(), which records it, or during a
 * replay plays the due tape entries and holds back the host's own input. playDue() hands those
 * entries to give(), which reads the same lines back and calls the dispatcher, the text sink or
 * the application directly, without going through pass() again. The free functions do likewise for
 * frame times and the frame size, falling back to the host's value.
 */
#include "engine/platform/input_tape.h"

#include <cstdio>

#include "engine/event/event_dispatcher.h"
#include "engine/platform/session_tape.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"

namespace eng {
namespace {

constexpr std::string_view kInput = "input";

std::string hexFloat(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

// These words are part of the tape format: presence() writes them and give() compares against
// them, so changing one makes existing recordings diverge.
const char* presenceName(Presence p) {
    switch (p) {
        case Presence::Background: return "background";
        case Presence::Foreground: return "foreground";
        case Presence::FocusLost: return "focus-lost";
        case Presence::FocusGained: return "focus-gained";
        case Presence::Unfocused: return "unfocused";
    }
    return "";
}

void tell(Application& app, Presence p) {
    switch (p) {
        case Presence::Background: app.onBackground(); break;
        case Presence::Foreground: app.onForeground(); break;
        case Presence::FocusLost: app.onFocusLost(); break;
        case Presence::FocusGained: app.onFocusGained(); break;
        case Presence::Unfocused: app.whileUnfocused(); break;
    }
}

}  // namespace

void tapeFrameTime(uint64_t frame, float seconds) {
    SessionTape& tape = SessionTape::instance();
    if (tape.recording()) tape.record("frame", frame, hexFloat(seconds));
}

float tapedFrameTime(uint64_t frame, float otherwise) {
    SessionTape& tape = SessionTape::instance();
    if (!tape.replaying()) return otherwise;
    const std::optional<std::string> d = tape.take("frame", frame);
    float seconds = 0;
    if (!d) return otherwise;
    // The range is tested in negated form so that NaN, which fails every comparison, is refused
    // along with negative times and those over one second.
    if (std::sscanf(d->c_str(), "%a", &seconds) != 1 || !(seconds >= 0 && seconds <= 1)) {
        tape.diverge("frame " + std::to_string(frame) + " has a bad time: " + *d);
        return otherwise;
    }
    return seconds;
}

void tapeFrameSize(Size pixels) {
    SessionTape& tape = SessionTape::instance();
    if (tape.recording()) tape.record("frame-size", 0, hexFloat(pixels.width) + " " + hexFloat(pixels.height));
}

Size tapedFrameSize(Size otherwise) {
    SessionTape& tape = SessionTape::instance();
    if (!tape.replaying()) return otherwise;
    const std::optional<std::string> d = tape.take("frame-size", 0);
    float w = 0, h = 0;
    if (!d) return otherwise;
    if (std::sscanf(d->c_str(), "%a %a", &w, &h) != 2 || !(w >= 1 && w <= 16384 && h >= 1 && h <= 16384)) {
        tape.diverge("a bad frame size: " + *d);
        return otherwise;
    }
    return {w, h};
}

bool InputDoor::pass(const std::string& what) {
    SessionTape& tape = SessionTape::instance();
    if (tape.replaying()) {
        // Where the host gives input the recording's input of this frame comes, so that a
        // replay from the recording's own script keeps its order with dumps and pictures.
        playDue();
        return false;
    }
    // The running count is the event's key within the input channel; it rises only while
    // recording.
    if (tape.recording()) tape.record(kInput, m_inputs++, what);
    return true;
}

void InputDoor::touch(TouchPhase phase, Vec2 location) {
    if (!pass("touch " + std::to_string(static_cast<int>(phase)) + " " + hexFloat(location.x) + " " +
              hexFloat(location.y)))
        return;
    Conductor::instance().events().dispatchTouch(phase, 0, location);
}

void InputDoor::key(KeyCode code, bool down) {
    if (!pass("key " + std::to_string(static_cast<int>(code)) + (down ? " 1" : " 0"))) return;
    Conductor::instance().events().dispatchKey(code, down);
}

bool InputDoor::text(const std::string& text) {
    // True here means that the host's text was set aside for the tape's, so a replay does not
    // report it as refused.
    if (!pass("text " + text)) return true;
    return m_textSink && m_textSink(text);
}

void InputDoor::cancelTouches() {
    if (!pass("cancel-touches")) return;
    Conductor::instance().events().cancelAllTouches();
}

void InputDoor::presence(Presence p) {
    if (!pass(presenceName(p))) return;
    tell(m_app, p);
}

bool InputDoor::give(const std::string& d) {
    int a = 0, b = 0;
    float x = 0, y = 0;
    // Takes Cancelled as the highest phase, so one added after it would be refused. A phase out of
    // range matches no later branch either, and give() returns false.
    if (std::sscanf(d.c_str(), "touch %d %a %a", &a, &x, &y) == 3 && a >= 0 &&
        a <= static_cast<int>(TouchPhase::Cancelled)) {
        Conductor::instance().events().dispatchTouch(static_cast<TouchPhase>(a), 0, {x, y});
    } else if (std::sscanf(d.c_str(), "key %d %d", &a, &b) == 2) {
        Conductor::instance().events().dispatchKey(static_cast<KeyCode>(a), b != 0);
    } else if (d.rfind("text ", 0) == 0) {
        // Five is the length of the prefix with its blank; the rest goes on whole, blanks
        // included. The sink's answer is not a reading error, so it is ignored.
        if (m_textSink) m_textSink(d.substr(5));
    } else if (d == "cancel-touches") {
        Conductor::instance().events().cancelAllTouches();
    } else {
        for (Presence p : {Presence::Background, Presence::Foreground, Presence::FocusLost, Presence::FocusGained,
                           Presence::Unfocused}) {
            if (d == presenceName(p)) {
                tell(m_app, p);
                return true;
            }
        }
        return false;
    }
    return true;
}

void InputDoor::playDue() {
    SessionTape& tape = SessionTape::instance();
    if (!tape.replaying()) return;
    // Several inputs may be due in one frame, so this runs until none is left. An unreadable entry
    // is reported and the loop goes on.
    while (std::optional<TapeEvent> e = tape.takeDue(kInput, tape.frame())) {
        if (!give(e->data)) tape.diverge("an input the game does not know: " + e->data);
    }
}

}  // namespace eng
