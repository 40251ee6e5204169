#pragma once
// Layer: a node that covers the visible area (anchor 0,0 at the origin of the visible
// area). Screens and windows derive from it; one that takes touches registers a listener
// like any node.

#include "engine/scene/node.h"

namespace eng {

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
};

}  // namespace eng
