// Text drawn with the TTF font the generator is given (captions, digits, titles).
#pragma once

#include "toolkit/image.h"

#include <string>

namespace art {

// The font file used for every text; set once before any drawing starts.
void setFontPath(const std::string& path);
const std::string& fontPath();
// The font face for the calling thread (each thread keeps its own FreeType face), or null
// when the file cannot be loaded.
cairo_font_face_t* fontFace();

struct TextStyle {
  double size = 24;
  Rgba top{1, 1, 1, 1};      // fill at the top of the glyphs
  Rgba bottom{1, 1, 1, 1};   // fill at the bottom (a vertical gradient when different)
  Rgba outline{0, 0, 0, 1};
  double outlineWidth = 3;   // 0: none
  Rgba shadow{0, 0, 0, 0.5};
  double shadowDy = 2;       // 0: none
};

struct TextBox {
  double width = 0, height = 0;  // ink box of the text
  double bearingX = 0, bearingY = 0;
  double advance = 0;
};

TextBox measureText(const std::string& utf8, double size);
// Draws the text with its ink box centred on (cx, cy).
void drawTextCentred(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);
// The largest size (<= style.size) at which the text fits in maxWidth x maxHeight.
double fitTextSize(const std::string& utf8, double size, double maxWidth, double maxHeight);
// Draws the text centred on (cx, cy), shrunk (never grown) to fit maxW x maxH with its
// outline, which thins with a shrunk size.
void drawFitted(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxW, double maxH, TextStyle style);
// A tight picture of the text with room for its outline and shadow.
Image textImage(const std::string& utf8, const TextStyle& style);

}  // namespace art
