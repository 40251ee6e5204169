/*
 * Each SDL event given to handle() is either dropped or passed to m_door as a touch, a key or
 * text. Pointer positions first go through toDesign(), which scales window points to frame pixels
 * and lets the view turn those into design units. The state kept between events is m_down: a left
 * press sets it, and a release or cancelFinger() clears it. Moved and Ended touches are sent only
 * while it is set, so neither can arrive without a Began before it.
 */
#include "engine/platform/window_input.h"

#include <SDL.h>


namespace eng {

// Keys without an entry give nullopt, on which handle() drops the event.
std::optional<KeyCode> keyCodeForSdl(int sdlKey) {
    switch (sdlKey) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        default: return std::nullopt;
    }
}

Vec2 WindowInput::toDesign(int x, int y, const ViewMapping& view) const {
    float px = static_cast<float>(x), py = static_cast<float>(y);
    if (m_window) {
        // Window points and frame pixels differ on dense screens.
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        if (w > 0 && h > 0) {
            // With a window 512 points wide and a frame of 1024 pixels, x = 100 becomes 200. A
            // zero size skips the scaling, which would otherwise divide by zero.
            px = px * static_cast<float>(view.pixelWidth()) / static_cast<float>(w);
            py = py * static_cast<float>(view.pixelHeight()) / static_cast<float>(h);
        }
    }
    // The middle of the pixel under the pointer.
    return view.toWorld({px + 0.5f, py + 0.5f});
}

void WindowInput::handle(const SDL_Event& e, const ViewMapping& view) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            m_down = true;
            m_door.touch(TouchPhase::Began, toDesign(e.button.x, e.button.y, view));
            break;
        case SDL_MOUSEMOTION:
            if (m_down) m_door.touch(TouchPhase::Moved, toDesign(e.motion.x, e.motion.y, view));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release with no press on record is dropped, such as the one that follows
            // cancelFinger().
            if (e.button.button != SDL_BUTTON_LEFT || !m_down) break;
            m_down = false;
            m_door.touch(TouchPhase::Ended, toDesign(e.button.x, e.button.y, view));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto code = keyCodeForSdl(e.key.keysym.sym);
            if (!code) break;
            // A held back key means one back, not a stream of them; Backspace may repeat.
            if (e.key.repeat && *code != KeyCode::Backspace) break;
            m_door.key(*code, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            m_door.text(e.text.text);
            break;
        default:
            break;
    }
}

void WindowInput::cancelFinger() {
    if (!m_down) return;
    m_down = false;
    m_door.cancelTouches();
}

}  // namespace eng
