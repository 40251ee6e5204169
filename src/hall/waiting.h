#pragma once
// Waiting: the waiting indicator: the screen dimmed, a turning ring, and the text of
// "wait_word" under it. It claims every touch and has no time-out: it stays until its
// caller removes it.

#include <string>

#include "engine/scene/layer.h"
#include "engine/ui/label.h"

class Waiting : public eng::Layer {
public:
    static constexpr int kLabelZ = 10;

    static eng::RefPtr<Waiting> create();
    bool init() override;

    // Replaces the text under the ring (nothing happens without a label).
    void setLabel(std::string text);
    eng::Label* getLabel() const { return label.get(); }

private:
    Waiting() = default;

    eng::RefPtr<eng::Label> label;
};
