/*
 * Does the colour arithmetic and wraps cairo surfaces and contexts in owning objects. An Image
 * holds one surface or null; default and moved-from images are null, which the size, flush and
 * markDirty calls accept, while row needs a real surface. A Canvas opens a context on an image for
 * as long as the object lives. Direct pixel work follows the order flush, row, markDirty, as clone
 * shows.
 */
#include "toolkit/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace art {

Rgba Rgba::shade(double amount) const {
  if (amount >= 0) return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
  // Darkening scales towards zero: -0.25 multiplies each component by 0.75. Above, 0.5 lifts 0.4
  // to 0.7.
  double k = 1 + amount;
  return {r * k, g * k, b * k, a};
}

Rgba Rgba::hex(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Rgba Rgba::hsv(double hue, double sat, double val, double alpha) {
  hue = std::fmod(hue, 360.0);
  // fmod keeps the sign, so -30 arrives here as -30 and becomes 330.
  if (hue < 0) hue += 360.0;
  sat = std::clamp(sat, 0.0, 1.0);
  val = std::clamp(val, 0.0, 1.0);
  double c = val * sat;
  // c is the strongest channel above the common base m, and x the second one, rising and falling
  // across the 60 degree sectors. Hue 90 at full saturation and value gives x = 0.5, hence (0.5,
  // 1, 0).
  double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1));
  double m = val - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60.0)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    // Sector 5, and also a hue that rounding has lifted to exactly 360, where x is 0 and the
    // result is red.
    default: r = c; b = x; break;
  }
  return {r + m, g + m, b + m, alpha};
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Sizes below 1 are raised to 1, so an image made here with size 0 is a 1 x 1 picture and not
// empty().
Image::Image(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1))) {}

Image::~Image() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

Image::Image(Image&& other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}

Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = std::exchange(other.m_surface, nullptr);
  }
  return *this;
}

Image Image::adopt(cairo_surface_t* surface) {
  Image img;
  // The caller gives up the surface in either case: a failed one is destroyed here.
  if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    img.m_surface = surface;
  } else if (surface) {
    cairo_surface_destroy(surface);
  }
  return img;
}

int Image::width() const { return m_surface ? cairo_image_surface_get_width(m_surface) : 0; }
int Image::height() const { return m_surface ? cairo_image_surface_get_height(m_surface) : 0; }

uint32_t* Image::row(int y) {
  // The stride is in bytes and may exceed width * 4, so the offset is added before the cast. y
  // must lie in 0..height() - 1.
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                     static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface));
}

const uint32_t* Image::row(int y) const { return const_cast<Image*>(this)->row(y); }

void Image::flush() const {
  if (m_surface) cairo_surface_flush(m_surface);
}

void Image::markDirty() {
  if (m_surface) cairo_surface_mark_dirty(m_surface);
}

Image Image::clone() const {
  Image copy(width(), height());
  flush();
  copy.flush();
  // Copies row by row, pixels only. An empty image skips the loop, and its clone is a transparent
  // 1 x 1 picture.
  for (int y = 0; y < height(); ++y) std::memcpy(copy.row(y), row(y), static_cast<size_t>(width()) * 4);
  copy.markDirty();
  return copy;
}

// The context keeps its own reference to the surface, so drawing stays valid even if the image is
// moved meanwhile.
Canvas::Canvas(Image& image) : m_cr(cairo_create(image.surface())) {}

Canvas::~Canvas() { cairo_destroy(m_cr); }

}  // namespace art
