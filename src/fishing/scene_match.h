#pragma once
// SceneMatch: what a match adds to the fishing scene (the robots at the table, the match
// clock, the board, the end and its result). The match lives in a module above the
// fishing scene; the application installs a maker at start, and the scene builds one
// match through it when it is built with GameScene::cGameType 1. The scene calls in at the
// points below and owns the match for its whole life. Without a maker a match room plays
// as an ordinary room.

#include <cstdint>
#include <memory>

class GameScene;

class SceneMatch {
public:
    virtual ~SceneMatch() = default;
    // Every frame of the scene's loop, before the collision pass.
    virtual void frame(float dt) = 0;
    // Every second frame: the robots' steering (the scene's dt of that frame).
    virtual void steer(float dt) = 0;
    // The scene's one-second ticker.
    virtual void everySecond() = 0;
    // The match is given up (its connection taken as broken): the clock stops, once.
    virtual void abandon() = 0;
    // The server paid a reward (message 22).
    virtual void rewardPaid(int32_t coins, int32_t diamonds) = 0;
    // The scene is about to be left: no timer of the match may fire afterwards.
    virtual void leaving() = 0;

    // `scene` is the scene being built (its station and spawners exist); it owns the match.
    using Maker = std::unique_ptr<SceneMatch> (*)(GameScene& scene);
    static void setMaker(Maker maker) { s_maker = maker; }
    static Maker maker() { return s_maker; }

private:
    static inline Maker s_maker = nullptr;
};
