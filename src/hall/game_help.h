#pragma once
// GameHelp: the help and contact panel: the contact labels ("help_callUs"), their values
// ("help_callUs1": numbers in the digit font, the second piece in plain text) and a closing
// note ("help_callUs2"), with a close button (exit). It claims every touch while open. The
// caller adds it without moving it (it pops in around its centre).

#include "engine/scene/layer.h"
#include "engine/ui/nine_slice.h"

class GameHelp : public eng::Layer {
public:
    static constexpr int kDecorationZ = 100;

    // A new panel (a layer, whatever the name says).
    static eng::RefPtr<GameHelp> createScene();
    bool init() override;

    // Click, pop out.
    void exit();

    eng::NineSlice* getPanel() const { return panel.get(); }

private:
    GameHelp() = default;
    void addContactNames();
    void addContactValues();
    void addClosingNote();

    eng::Size visibleSize;
    eng::RefPtr<eng::NineSlice> panel;
    bool closing = false;
};
