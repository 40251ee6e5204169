#pragma once
// Application: the game's side of the host. The host (window or headless runner) calls it
// at launch and when the app goes to the background and comes back; the game derives from
// it. All calls come on the main thread, between frames.

namespace eng {

// What the game asks of the drawing surface.
struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

class Application {
public:
    virtual ~Application() = default;

    // Asked once before the drawing surface is made.
    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    // Sets up the Conductor and runs the first scene; false stops the host.
    virtual bool onStart() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    // The window lost the keyboard focus but stays on screen: the game stops and falls
    // silent without counting as gone to the background. Minimised meanwhile, the host goes
    // on with onBackground; given the focus back, onFocusGained.
    virtual void onFocusLost() {}
    virtual void onFocusGained() {}
    // Called a few times a second while the game waits unfocused: what must not stop then
    // (the connection's keep-alive) runs here.
    virtual void whileUnfocused() {}
};

}  // namespace eng
