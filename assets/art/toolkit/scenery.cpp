/*
 * Draws scenery pieces as cairo paths filled with gradients, each placed by coordinates the caller
 * gives in its own space.
 */
#include "toolkit/scenery.h"

namespace art {

void lightShaft(cairo_t* cr, double topLeft, double topRight, double bottomRight, double bottomLeft, double bottom,
                const Rgba& color) {
  cairo_move_to(cr, topLeft, 0);
  cairo_line_to(cr, topRight, 0);
  cairo_line_to(cr, bottomRight, bottom);
  cairo_line_to(cr, bottomLeft, bottom);
  cairo_close_path(cr);
  setLinear(cr, 0, 0, 0, bottom, {{0, color}, {1, color.withAlpha(0)}});
  cairo_fill(cr);
}

// The base stays at (x, y) because the move comes before the rotation, and up is negative y. For h
// = 100 the body is 28 wide, with shoulders at 75.
void crystal(cairo_t* cr, double x, double y, double h, double lean, const Rgba& color) {
  double w = h * 0.28;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, lean);
  cairo_move_to(cr, -w / 2, 0);
  cairo_line_to(cr, -w / 2, -h * 0.75);
  cairo_line_to(cr, 0, -h);
  cairo_line_to(cr, w / 2, -h * 0.75);
  cairo_line_to(cr, w / 2, 0);
  cairo_close_path(cr);
  setLinear(cr, -w / 2, 0, w / 2, 0, {{0, color.shade(0.5).withAlpha(0.9)}, {0.5, color.withAlpha(0.8)}, {1, color.shade(-0.4).withAlpha(0.9)}});
  fillOutline(cr, color.shade(-0.6), 1.5);
  cairo_restore(cr);
  // Drawn after the restore, so the glow sits straight above the base whatever the lean.
  glowSpot(cr, x, y - h * 0.5, h * 0.6, color.withAlpha(0.25));
}

}  // namespace art
