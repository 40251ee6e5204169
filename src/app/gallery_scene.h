#pragma once
// The widget gallery: a developer screen that shows every kind of thing the engine draws at
// once, all of it moving (sprites turning, scaling, fading and tinted; labels; character
// maps; nine-slice panels; a menu; a slider; a scroll view; an edit box; clipping; radial and
// bar progress; particles). It is how a person checks the renderer by eye, in the window
// (`reefshot --gallery`) or headless with screenshots. Its pictures are drawn at run time,
// so it needs no product data; its text uses the DejaVu fonts of the system.

#include "engine/scene/scene.h"

eng::RefPtr<eng::Scene> createGalleryScene();
