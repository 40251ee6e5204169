#pragma once
// Touch tests shared by the widgets.

#include "engine/base/types.h"
#include "engine/scene/node.h"

namespace eng {

// True when `node` and every ancestor are visible: a widget hidden with its parent takes no
// touches.
inline bool isShownInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// True when the world point lies inside the node's content rectangle (in its own space, so
// turned and scaled nodes test exactly).
inline bool containsWorldPoint(const Node* node, Vec2 world) {
    const Vec2 p = node->convertToNodeSpace(world);
    const Size s = node->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

}  // namespace eng
