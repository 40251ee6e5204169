// Owned cairo images and the colour type every family draws with.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace art {

// A colour with straight (not premultiplied) components in 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;

  Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
  // Towards white (amount > 0) or black (amount < 0), keeping alpha.
  Rgba shade(double amount) const;
  static Rgba hex(uint32_t rgb, double alpha = 1.0);
  // Hue in degrees (wraps), saturation and value in 0..1.
  static Rgba hsv(double hue, double sat, double val, double alpha = 1.0);
};

Rgba mix(const Rgba& a, const Rgba& b, double t);
void setColor(cairo_t* cr, const Rgba& c);

// An ARGB32 image surface (premultiplied alpha, as cairo keeps it). Move-only.
class Image {
 public:
  Image() = default;
  Image(int width, int height);  // fully transparent
  ~Image();
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Takes ownership of an image surface (null or failed surfaces make an empty image).
  static Image adopt(cairo_surface_t* surface);

  bool empty() const { return m_surface == nullptr; }
  int width() const;
  int height() const;
  cairo_surface_t* surface() const { return m_surface; }
  // Pixel access; flush() before reading what cairo drew, markDirty() after writing.
  uint32_t* row(int y);
  const uint32_t* row(int y) const;
  void flush() const;
  void markDirty();
  Image clone() const;

 private:
  cairo_surface_t* m_surface = nullptr;
};

// A cairo context on an image, destroyed with the object.
class Canvas {
 public:
  explicit Canvas(Image& image);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return m_cr; }
  operator cairo_t*() const { return m_cr; }

 private:
  cairo_t* m_cr;
};

}  // namespace art
