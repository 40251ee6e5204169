#pragma once
// The desktop host: an SDL window running the game.
//
// The window opens at 1024 x 768 and can be resized; the picture keeps the visible area the
// game was launched with and fits it to the window with the whole 1024-unit width shown (bars
// above and below, or left and right, when the window's shape differs). Input:
//   mouse (left button)          one finger: touch down, move, up
//   Escape                       the back key; Enter, Backspace, arrows and the like as keys
//   typed text                   the focused edit box
//   minimised or focus lost      the application goes to the background
//   restored or focus regained   it comes back to the foreground
//   window closed                the Conductor's end, which ends the run
// While the game waits on the outside world (BlockingWait, blocking_wait.h: a connect, an
// HTTP request) the window keeps answering the desktop: its events are pumped and it draws
// the scene again when the system asks, but the game is not stepped. Closing, leaving and
// coming back reach the game once the wait is over; clicks, keys and text made meanwhile are
// dropped, and a touch whose release fell in the wait ends as cancelled.
// Every frame runs the Conductor for the time that passed (or a fixed step), then draws.
// With the session tape recording, the clock's readings, each frame's time, the frame size
// and the input that reaches the game go on it (input_tape.h), so the session replays
// headless.
// Drawing is accelerated when the system can (see WindowRenderer); `exactPixels` draws every
// frame exactly as a headless screenshot shows it instead, at a lower frame rate.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace eng {

class Application;
class Renderer;

struct WindowOptions {
    std::string title;  // the program names its window
    int width = 1024, height = 768;
    // Frames to run before stopping by itself; 0 runs until the window closes or the game ends.
    uint64_t maxFrames = 0;
    // Seconds each frame advances the game by; 0 uses the time that really passed. A fixed
    // step with a seed repeats a run frame for frame, as the headless runner does; its frames
    // follow each other without waiting.
    float fixedStep = 0;
    std::optional<uint32_t> seed;
    bool exactPixels = false;
    // Called after each frame is drawn, before it is shown (so the renderer can read it back),
    // with the frame's number from 1.
    std::function<void(Renderer& renderer, uint64_t frame)> afterFrame;
};

inline constexpr int kWindowOk = 0;
inline constexpr int kWindowFailed = 1;  // no window, or the application did not launch

// Opens the window, launches `app` and runs frames until the end; returns a process status.
int runWindow(const WindowOptions& options, Application& app);

// Sets the title of the window (also before it exists: the next window takes it).
void setWindowTitle(const std::string& title);

}  // namespace eng
