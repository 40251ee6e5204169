#pragma once
// Turns the window's SDL input events into the engine's: the left mouse button is one finger
// (touch id 0), keys become key codes (Escape is the back key), typed text goes to the
// focused edit box. Window and quit events are the host's business and are ignored here.

#include <optional>

#include "engine/event/key_code.h"
#include "engine/platform/input_tape.h"
#include "engine/render/view_mapping.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

// The engine key for an SDL key code (SDL_Keycode), if it has one.
std::optional<KeyCode> keyCodeForSdl(int sdlKey);

class WindowInput {
public:
    // `window` (borrowed; may be null) tells how window points relate to frame pixels;
    // without it pointer positions are taken as pixels. Input goes into the game through
    // `door` (borrowed), which may put it on the session tape.
    WindowInput(SDL_Window* window, InputDoor& door) : m_window(window), m_door(door) {}

    // `view` maps frame pixels to design units for this frame.
    void handle(const SDL_Event& e, const ViewMapping& view);
    bool isFingerDown() const { return m_down; }
    // Ends the held touch as cancelled: its release happened where the game could not hear it.
    void cancelFinger();

private:
    Vec2 toDesign(int x, int y, const ViewMapping& view) const;

    SDL_Window* m_window;
    InputDoor& m_door;
    bool m_down = false;
};

}  // namespace eng
