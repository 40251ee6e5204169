#pragma once
// Gongxi: the message dialog (notices, confirmations, congratulations). A panel in the
// middle of the screen with the caller's text, one line per '#' piece, and a decoration
// by kind:
//
//   kind 1   wings and the gold title, gold lines; starts the fishing scene's coin shower;
//            closes itself after 2 s
//   kind 2   the plain title; closes itself after 2 s
//   kind 3   the plain title and a close button (exit)
//   kind 4   wings and the gold title with a coin burst; closes itself after 2 s
//   kind 7   the plain title; the caller removes it
//   kind 99  text only; the caller removes it
//   other    the plain panel (logged); the caller removes it
//
// While it exists it claims every touch, so nothing below it can be touched. The caller adds
// it to its screen without moving it (its anchor is its centre, so that it pops in around
// the centre) and may put its own buttons on the panel, the child with tag kPanelTag, in
// panel coordinates.
//
// Lines follow the game's layout rule (lineHeight); a line the rule puts off the screen is
// not drawn, and a line wider than the panel is narrowed to fit inside it.

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/ui/label.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/particle_system.h"

class Gongxi : public eng::Layer {
public:
    static constexpr int kPanelTag = 1;
    static constexpr int kPanelZ = 10;
    static constexpr int kLineZ = 1000;
    static constexpr float kPanelWidth = 400;
    static constexpr float kPanelHeight = 300;

    static eng::RefPtr<Gongxi> create(int kind, std::string text);
    using eng::Layer::init;
    bool init(int kind, const std::string& text);

    // Click, clear GameHallLayer::exitIsCun, pop out. Called again while closing, it only
    // clears the flag.
    void exit();
    // The automatic-close tick of kinds 1, 2 and 4, every second.
    void gongxiCD(float dt);

    // The fraction of the panel height at which the top of line j of n + 1 lines sits.
    static float lineHeight(int kind, int n, int j);
    // Kinds the table above knows.
    static bool isKnownKind(int kind);
    static bool closesByItself(int kind) { return kind == 1 || kind == 2 || kind == 4; }

    int getKind() const { return kind; }
    int getCountdown() const { return countdown; }
    bool isClosing() const { return closing; }
    eng::NineSlice* getPanel() const { return panel.get(); }
    // The label of the last line built.
    eng::Label* getLineLabel() const { return lineLabel.get(); }
    // Every line, in order.
    const std::vector<eng::RefPtr<eng::Label>>& getLines() const { return lines; }
    eng::ParticleSystem* getCoinParticles() const { return coinParticles.get(); }

private:
    Gongxi() = default;
    void addLines(const std::string& text);
    void addDecoration();
    void addWingsAndGoldTitle();
    void addPlainTitle();
    void addCoinBurst();
    void popOutNow();

    int kind = 0;
    int countdown = 2;
    eng::Size visibleSize;
    eng::RefPtr<eng::NineSlice> panel;
    eng::RefPtr<eng::Label> lineLabel;
    eng::RefPtr<eng::ParticleSystem> coinParticles;
    std::vector<eng::RefPtr<eng::Label>> lines;
    bool closing = false;
};
