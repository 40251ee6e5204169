#pragma once
// Actions over a duration: moves, jumps, scales, rotations, tints, fades, blinks, delays.
//
// Every action reads its starting state from the node when it begins (startWithTarget), so
// "to" actions go from wherever the node is then. Moves and jumps stack: each one moves
// the node by its own change of position since its last step, so a move and a jump run in
// a Spawn add up, and a node pushed elsewhere during a move carries on from there.

#include "engine/action/action.h"
#include "engine/base/types.h"

namespace eng {

class MoveBy : public TimedAction {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 delta) : TimedAction(duration), m_delta(delta) {}
    // Where the move puts the node at progress t, before any carried displacement.
    virtual Vec2 pathAt(float t) const { return m_start + m_delta * t; }
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_carried;  // displacement others gave the node during the move
};

// Moves to a point: a MoveBy whose change is fixed when it begins.
class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

protected:
    // Lands on the point itself, not on start + (end - start) with its rounding.
    Vec2 pathAt(float t) const override { return t >= 1 ? m_end : MoveBy::pathAt(t); }

private:
    MoveTo(float duration, Vec2 position) : MoveBy(duration, {}), m_end(position) {}
    Vec2 m_end;
};

// `jumps` hops of `height` while moving by `delta` (delta 0,0 jumps in place).
class JumpBy : public TimedAction {
public:
    static RefPtr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : TimedAction(duration), m_delta(delta), m_height(height), m_jumps(jumps) {}
    Vec2 m_delta;
    float m_height;
    int m_jumps;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_carried;
};

class ScaleTo : public TimedAction {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : TimedAction(duration), m_endX(sx), m_endY(sy) {}
    float m_endX, m_endY;
    float m_startX = 1, m_startY = 1;
};

// Multiplies the scale the node has when the action begins.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, 0, 0), m_fx(fx), m_fy(fy) {}
    float m_fx, m_fy;
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public TimedAction {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : TimedAction(duration), m_end(degrees) {}
    float m_end;
    float m_start = 0, m_diff = 0;
};

class RotateBy : public TimedAction {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : TimedAction(duration), m_delta(degrees) {}
    float m_delta;
    float m_start = 0;
};

class TintTo : public TimedAction {
public:
    static RefPtr<TintTo> create(float duration, Rgb color);
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, Rgb c) : TimedAction(duration), m_end(c) {}
    Rgb m_end;
    Rgb m_start;
};

class FadeTo : public TimedAction {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : TimedAction(duration), m_end(opacity) {}

private:
    uint8_t m_end;
    uint8_t m_start = 255;
};

// Fades to fully opaque.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to fully transparent.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Hides and shows the node `times` times; its visibility is restored when it ends.
class Blink : public TimedAction {
public:
    static RefPtr<Blink> create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Blink(float duration, int times) : TimedAction(duration), m_times(times) {}
    int m_times;
    bool m_originalVisible = true;
};

// Does nothing for a while (a pause inside a sequence).
class Delay : public TimedAction {
public:
    static RefPtr<Delay> create(float duration);
    void update(float) override {}

private:
    explicit Delay(float duration) : TimedAction(duration) {}
};

}  // namespace eng
