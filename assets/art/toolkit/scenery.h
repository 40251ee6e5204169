// Pieces of underwater scenery that both the room backgrounds and the hall's pictures (the title
// screen, the small pictures of the rooms) draw, so that a room's preview shows the same things
// as the room.
#pragma once

#include "toolkit/draw.h"

namespace art {

// A shaft of light from the surface: from topLeft .. topRight on the top edge down to
// bottomLeft .. bottomRight at y = bottom, `color` at the top fading to nothing at the bottom.
void lightShaft(cairo_t* cr, double topLeft, double topRight, double bottomRight, double bottomLeft, double bottom,
                const Rgba& color);
// A glowing, half-clear crystal of height h standing on (x, y), leaning by `lean` radians.
void crystal(cairo_t* cr, double x, double y, double h, double lean, const Rgba& color);

}  // namespace art
