#pragma once
// Scene: the root of a tree the Conductor runs. Its content size is the visible size.

#include "engine/scene/node.h"

namespace eng {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
};

}  // namespace eng
