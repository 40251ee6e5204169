/*
 * Measures text and draws it as filled outlines with an optional border and shadow. The font path
 * is shared by the process, while each thread opens its own face from it on first use and again
 * when the path changes. Measuring and drawing set up the font through the same helper, so sizes
 * worked out beforehand match what is drawn later. Set the path before the first text call, since
 * a failed load is remembered for that path.
 */
#include "toolkit/text.h"

#include "toolkit/draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace art {

namespace {

std::string g_fontPath;
std::mutex g_fontMutex;

// FreeType objects are not shared between threads; each thread opens its own.
struct ThreadFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* cairoFace = nullptr;
  std::string path;
  bool tried = false;

  // Never released: cairo's font caches may hold the face until the process ends, and a
  // generator run has only a couple of threads and one font.
  cairo_font_face_t* get(const std::string& wanted) {
    if (tried && path == wanted) return cairoFace;  // loaded once, or failed once
    tried = true;
    path = wanted;
    cairoFace = nullptr;  // an earlier face stays alive: cairo's caches may still use it
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    if (FT_New_Face(library, wanted.c_str(), 0, &face) != 0) {
      face = nullptr;
      return nullptr;
    }
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t key{};
    FT_Face owned = face;
    // The cairo face reads from the FreeType face as long as it lives, so the release is tied to
    // it as user data and runs when cairo destroys the face.
    cairo_font_face_set_user_data(cairoFace, &key, owned, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    return cairoFace;
  }
};

thread_local ThreadFont t_font;

// Hinting is off for shapes and metrics, so that text grows evenly with its size; fitTextSize
// depends on this when it scales by a ratio. If no face could be loaded, the context keeps the one
// it has.
void useFont(cairo_t* cr, double size) {
  cairo_font_face_t* face = fontFace();
  if (face) cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, opts);
  cairo_font_options_destroy(opts);
}

}  // namespace

void setFontPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_fontMutex);
  g_fontPath = path;
}

const std::string& fontPath() { return g_fontPath; }

cairo_font_face_t* fontFace() {
  std::string path;
  {
    // The path is copied under the lock and the font is opened after it, so a slow load does not
    // hold up other threads.
    std::lock_guard<std::mutex> lock(g_fontMutex);
    path = g_fontPath;
  }
  return t_font.get(path);
}

TextBox measureText(const std::string& utf8, double size) {
  // Measuring needs a context but draws nothing, so a tiny picture will do.
  Image scratch(4, 4);
  Canvas c(scratch);
  useFont(c, size);
  cairo_text_extents_t ext;
  cairo_text_extents(c, utf8.c_str(), &ext);
  return {ext.width, ext.height, ext.x_bearing, ext.y_bearing, ext.x_advance};
}

void drawTextCentred(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style) {
  cairo_save(cr);
  useFont(cr, style.size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, utf8.c_str(), &ext);
  // Centres the inked box, not the advance. With width 40, bearing 2 and cx 100 the origin is 78,
  // and the ink runs from 80 to 120.
  double x = cx - ext.width / 2 - ext.x_bearing;
  double y = cy - ext.height / 2 - ext.y_bearing;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, utf8.c_str());
  // One copy of the glyph outlines serves shadow, border and fill, each of which uses up the
  // current path.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (style.shadowDy != 0 && style.shadow.a > 0) {
    cairo_save(cr);
    cairo_translate(cr, 0, style.shadowDy);
    cairo_append_path(cr, path);
    setColor(cr, style.shadow);
    cairo_fill_preserve(cr);
    if (style.outlineWidth > 0) {
      // A stroke lies half inside the edge, and the fill drawn later covers that half, so twice
      // the width leaves outlineWidth visible.
      cairo_set_line_width(cr, style.outlineWidth * 2);
      cairo_stroke(cr);
    }
    // The path is not part of what cairo_restore brings back; left here, the shadow's outline
    // would join the next one.
    cairo_new_path(cr);
    cairo_restore(cr);
  }
  if (style.outlineWidth > 0) {
    cairo_append_path(cr, path);
    setColor(cr, style.outline);
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_stroke(cr);
  }
  cairo_append_path(cr, path);
  setLinear(cr, 0, y + ext.y_bearing, 0, y + ext.y_bearing + ext.height, {{0, style.top}, {1, style.bottom}});
  cairo_fill(cr);
  cairo_path_destroy(path);
  cairo_restore(cr);
}

double fitTextSize(const std::string& utf8, double size, double maxWidth, double maxHeight) {
  TextBox box = measureText(utf8, size);
  double k = 1.0;
  if (box.width > maxWidth && box.width > 0) k = std::min(k, maxWidth / box.width);
  if (box.height > maxHeight && box.height > 0) k = std::min(k, maxHeight / box.height);
  return size * k;
}

void drawFitted(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxW, double maxH, TextStyle style) {
  double pad = 2 * style.outlineWidth;
  style.size = fitTextSize(utf8, style.size, std::max(1.0, maxW - pad), std::max(1.0, maxH - pad));
  // A border meant for large text would swallow small text, so it is held to 12 % of the size but
  // not pushed below 1: at size 20, a width of 6 becomes 2.4.
  style.outlineWidth = std::min(style.outlineWidth, std::max(1.0, style.size * 0.12));
  drawTextCentred(cr, utf8, cx, cy, style);
}

Image textImage(const std::string& utf8, const TextStyle& style) {
  TextBox box = measureText(utf8, style.size);
  double pad = style.outlineWidth + 2;
  int w = static_cast<int>(std::ceil(box.width + 2 * pad));
  // The extra height is room for the shadow below the text, so the text is centred in the height
  // without it. A 50 x 20 box with outline 3 and shadow 4 gives a 60 x 34 picture with the text
  // centred at y = 15.
  int h = static_cast<int>(std::ceil(box.height + 2 * pad + std::fabs(style.shadowDy)));
  Image img(w, h);
  Canvas c(img);
  drawTextCentred(c, utf8, w / 2.0, (h - std::fabs(style.shadowDy)) / 2.0, style);
  return img;
}

}  // namespace art
