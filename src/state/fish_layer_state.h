#pragma once
// The fish layer's process-wide value. FishLayer derives from this holder; the spawners,
// below the layer's users, name the holder.

class FishLayerState {
public:
    // The freeze skill's flag: while set no spawner counts or sends fish. Cleared when a
    // fish layer is set up.
    static bool bDingping;
};
