#pragma once
// Input on its way into the game, through one door for both hosts (the window and the
// headless runner). With the session tape recording, each input goes on it with the frame
// it came in. Replaying, the host's own input gives nothing, and the tape's input is given
// instead by the start of the frame it came in, so a session played in a window replays
// headless to the same state.
//
// Inputs on the tape (text, one per event of the "input" channel):
//   touch PHASE X Y     a touch of finger 0 (phase as TouchPhase, coordinates as %a)
//   key CODE DOWN       a key (KeyCode, 1 down / 0 up)
//   text TEXT           typed text for the focused text input
//   cancel-touches      every touch ends as cancelled
//   background / foreground                 the app leaves or comes back
//   focus-lost / focus-gained / unfocused   the window lost the focus, got it back, and
//                                           one turn of its stopped loop while unfocused

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/types.h"
#include "engine/event/key_code.h"
#include "engine/event/touch.h"

namespace eng {

class Application;

// A window's frames last as long as they really took, and its frame size is the window's:
// recording, each frame's time and the starting size go on the tape ("frame", "frame-size");
// replaying, the host takes them from it (the given value where the tape has none, as in a
// headless recording, whose frames all last the header's time).
void tapeFrameTime(uint64_t frame, float seconds);
float tapedFrameTime(uint64_t frame, float otherwise);
void tapeFrameSize(Size pixels);
Size tapedFrameSize(Size otherwise);

enum class Presence { Background, Foreground, FocusLost, FocusGained, Unfocused };

class InputDoor {
public:
    // `app` must outlive the door. `textSink` takes typed text; false when nothing took it.
    InputDoor(Application& app, std::function<bool(const std::string&)> textSink)
        : m_app(app), m_textSink(std::move(textSink)) {}

    void touch(TouchPhase phase, Vec2 location);
    void key(KeyCode code, bool down);
    // False when nothing takes the text (and, replaying, always true).
    bool text(const std::string& text);
    void cancelTouches();
    void presence(Presence p);

    // Replaying: gives the recorded input due by the tape's current frame.
    void playDue();
    void setTextSink(std::function<bool(const std::string&)> sink) { m_textSink = std::move(sink); }
    // Starts a run's count of inputs again.
    void restart() { m_inputs = 0; }

private:
    // Recording: puts the input on the tape. Replaying: gives the tape's due input and
    // tells the caller to give nothing of its own (false).
    bool pass(const std::string& what);
    bool give(const std::string& what);

    Application& m_app;
    std::function<bool(const std::string&)> m_textSink;
    uint64_t m_inputs = 0;
};

}  // namespace eng
