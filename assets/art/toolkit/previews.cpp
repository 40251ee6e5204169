/*
 * Composes pictures of game screens with cairo from the generated resources and packages.
 * FrameLibrary loads sheets and rebuilds single frames by name; the preview functions place these
 * over a background or in rows. A failure is reported as an empty image with a text in `error`.
 * Callers must pass `error` in empty, because two of the previews decide by it at the end whether
 * to return their picture.
 */
#include "toolkit/previews.h"

#include "toolkit/charmap_readers.h"
#include "toolkit/draw.h"
#include "toolkit/names.h"
#include "toolkit/plist_doc.h"
#include "toolkit/text.h"
#include "toolkit/zip_writer.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace art {

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // the engine's default

// PNG bytes through cairo's stream reader.
Image pngImage(const std::string& bytes) {
  struct Reader {
    const std::string* b;
    size_t at = 0;
  } r{&bytes};
  auto read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* rd = static_cast<Reader*>(closure);
    // Cairo expects exactly `length` bytes or an error, so a truncated file ends the decoding here
    // instead of reading past the buffer.
    if (rd->at + length > rd->b->size()) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(rd->b->data() + rd->at, length, data);
    rd->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  return Image::adopt(cairo_image_surface_create_from_png_stream(read, &r));
}

Image jpegImage(const std::string& bytes) {
  jpeg_decompress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  // This must come after the header is read, which sets the defaults, and before decompression
  // starts. The line buffer and the indexing below count on three bytes per pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Image img(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  // Cairo requires a flush before its pixels are written directly and a dirty mark afterwards, or
  // it may work from stale contents.
  img.flush();
  std::vector<unsigned char> line(info.output_width * 3);
  while (info.output_scanline < info.output_height) {
    unsigned char* rows[1] = {line.data()};
    int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    uint32_t* out = img.row(y);
    // JPEG has no alpha, so each pixel is packed as opaque: red 255, green 128, blue 0 becomes
    // 0xFFFF8000.
    for (unsigned x = 0; x < info.output_width; ++x)
      out[x] = 0xFF000000u | uint32_t(line[3 * x]) << 16 | uint32_t(line[3 * x + 1]) << 8 | line[3 * x + 2];
  }
  img.markDirty();
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return img;
}

// Draws `img` with its centre at (x, y) in y-down picture coordinates, scaled and turned
// clockwise by `degrees` (as the game turns sprites).
void drawSprite(cairo_t* cr, const Image& img, double x, double y, double scale = 1, double degrees = 0, double alpha = 1) {
  if (img.empty()) return;
  cairo_save(cr);
  // The transforms act on the picture in reverse order: it is centred on the origin, scaled,
  // turned and only then moved to (x, y). With y running down, a positive angle turns clockwise.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, degrees * kPi / 180);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, img.surface(), -img.width() / 2.0, -img.height() / 2.0);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// A nine-slice sprite stretched to w x h at (x, y) (top left), with cap insets (left, top,
// centre width, centre height) in the picture.
void drawNineSlice(cairo_t* cr, const Image& img, double x, double y, double w, double h, int il, int it, int iw, int ih) {
  const int W = img.width(), H = img.height();
  const int sx[4] = {0, il, il + iw, W}, sy[4] = {0, it, it + ih, H};
  // Corners keep their size and the middle takes the rest. For a picture 218 wide with il 99 and
  // iw 20, drawn 950 wide, the columns start at x, x + 99 and x + 851, so the middle grows from 20
  // to 752.
  const double dx[4] = {x, x + il, x + w - (W - il - iw), x + w}, dy[4] = {y, y + it, y + h - (H - it - ih), y + h};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sw = sx[c + 1] - sx[c], sh = sy[r + 1] - sy[r], dw = dx[c + 1] - dx[c], dh = dy[r + 1] - dy[r];
      // Empty slices are skipped, as a zero scale would put the cairo context into an error state;
      // this also covers targets too small for their caps.
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      cairo_save(cr);
      // The whole picture is the paint source, so the clip is what limits each pass to its own
      // slice.
      cairo_rectangle(cr, dx[c], dy[r], dw, dh);
      cairo_clip(cr);
      cairo_translate(cr, dx[c], dy[r]);
      cairo_scale(cr, dw / sw, dh / sh);
      cairo_set_source_surface(cr, img.surface(), -sx[c], -sy[r]);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint(cr);
      cairo_restore(cr);
    }
}

// A character-map label: the cells of `text`, from '0', centred on (x, y).
void drawAtlasText(cairo_t* cr, const Image& atlas, int cellW, int cellH, const std::string& text, double x, double y, double scale) {
  double w = cellW * static_cast<double>(text.size()) * scale, h = cellH * scale;
  for (size_t i = 0; i < text.size(); ++i) {
    // The character's distance from '0' picks the cell: with cells 18 wide, '7' shifts the atlas
    // 126 pixels to the left. The map has to be a single row in character order.
    int cell = text[i] - '0';
    cairo_save(cr);
    cairo_translate(cr, x - w / 2 + i * cellW * scale, y - h / 2);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, 0, 0, cellW, cellH);
    cairo_clip(cr);
    cairo_set_source_surface(cr, atlas.surface(), -cell * cellW, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

bool readResource(const fs::path& resources, const std::string& name, std::string& bytes, std::string& error) {
  if (readBytes(resources / name, bytes)) return true;
  error = "missing " + name;
  return false;
}

// Rooms up to 3 have their background among the resources, later ones inside their package: room 5
// reads "scene5BG.jpg" from "scene5.zip".
bool background(const fs::path& resources, const fs::path& packages, int room, Image& out, std::string& error) {
  std::string bytes;
  if (room <= 3) {
    if (!readResource(resources, numbered("scene/scene%dBG.jpg", room), bytes, error)) return false;
  } else if (!readZipMember(packages / numbered("scene%d.zip", room), numbered("scene%dBG.jpg", room), bytes)) {
    error = numbered("no background in scene%d.zip", room);
    return false;
  }
  out = jpegImage(bytes);
  if (out.empty()) error = "cannot decode the background of room " + std::to_string(room);
  return !out.empty();
}

// The screen: the room's background with a dim layer of the given alpha (0 .. 255).
Image dimmedScreen(const Image& bg, int alpha) {
  Image screen(kScreenW, kScreenH);
  Canvas c(screen);
  // Width and height are scaled separately, so the background fills the screen whatever its
  // proportions.
  cairo_scale(c, kScreenW / static_cast<double>(bg.width()), kScreenH / static_cast<double>(bg.height()));
  cairo_set_source_surface(c, bg.surface(), 0, 0);
  cairo_paint(c);
  cairo_identity_matrix(c);
  setColor(c, Rgba{0, 0, 0, alpha / 255.0});
  cairo_paint(c);
  return screen;
}

bool need(const Image& img, const std::string& name, std::string& error) {
  if (!img.empty()) return true;
  error = "no frame " + name;
  return false;
}

}  // namespace

bool FrameLibrary::addSheet(const std::string& plistBytes, const std::string& textureBytes) {
  PlistPtr root = parsePlist(plistBytes);
  plist_t frames = dictItem(root.get(), "frames");
  Image tex = pngImage(textureBytes);
  // Both parts are checked before anything is stored, so a rejected sheet leaves the library
  // unchanged.
  if (!frames || tex.empty()) return false;
  m_textures.push_back(std::move(tex));
  for (const std::string& name : dictKeys(frames)) {
    plist_t f = dictItem(frames, name);
    auto i = [&](const char* k) { return static_cast<int>(intValue(dictItem(f, k))); };
    auto r = [&](const char* k) {
      double v = 0;
      if (plist_t n = dictItem(f, k)) plist_get_real_val(n, &v);
      return v;
    };
    // The texture is kept as an index because the vector may move its images as it grows. A name
    // already known is overwritten, so the sheet loaded last wins.
    m_frames[name] = {m_textures.size() - 1, i("x"), i("y"), i("w"), i("h"), i("sourceW"), i("sourceH"), r("offsetX"), r("offsetY")};
  }
  return true;
}

bool FrameLibrary::addResources(const fs::path& resources) {
  std::error_code ec;
  // A folder that cannot be opened gives an empty loop rather than an exception.
  for (const auto& entry : fs::recursive_directory_iterator(resources, ec)) {
    if (entry.path().extension() != ".plist") continue;
    std::string plist, png;
    fs::path texture = entry.path();
    texture.replace_extension(".png");
    if (!readBytes(entry.path(), plist) || !readBytes(texture, png)) continue;
    addSheet(plist, png);  // particle files and tables have no frames: skipped
  }
  return !m_frames.empty();
}

bool FrameLibrary::addRoomPackage(const fs::path& packages, int room) {
  fs::path archive = packages / numbered("scene%d.zip", room);
  bool any = false;
  for (int k = 1; k <= 3; ++k) {
    std::string plist, png;
    // Sheets are numbered from 1 without gaps, so the first absent one ends the search; sheets
    // already loaded still count as success.
    if (!readZipMember(archive, numbered("scene%dfishlist%d.plist", room, k), plist)) break;
    if (!readZipMember(archive, numbered("scene%dfishlist%d.png", room, k), png)) break;
    // addSheet stands on the left so that it runs every time; after `any ||` it would be skipped
    // once one sheet had loaded.
    any = addSheet(plist, png) || any;
  }
  return any;
}

Image FrameLibrary::frame(const std::string& name) const {
  auto it = m_frames.find(name);
  if (it == m_frames.end()) return {};
  const Entry& e = it->second;
  Image img(e.sourceW, e.sourceH);
  Canvas c(img);
  // Offsets run from the centre of the untrimmed picture with y up. A 40 x 20 frame of a 100 x 80
  // source with offset (10, 5) lands at dx = 50 + 10 - 20 = 40 and dy = 40 - 5 - 10 = 25.
  double dx = e.sourceW / 2.0 + e.offsetX - e.w / 2.0, dy = e.sourceH / 2.0 - e.offsetY - e.h / 2.0;
  cairo_rectangle(c, dx, dy, e.w, e.h);
  cairo_clip(c);
  // The sheet is shifted so that its pixel (e.x, e.y) falls on (dx, dy); the clip keeps
  // neighbouring frames out.
  cairo_set_source_surface(c, m_textures[e.texture].surface(), dx - e.x, dy - e.y);
  cairo_paint(c);
  return img;
}

Image encyclopediaPreview(const fs::path& resources, const fs::path& packages, int room, std::string& error) {
  FrameLibrary lib;
  lib.addResources(resources);
  if (room >= 4 && !lib.addRoomPackage(packages, room)) {
    error = numbered("no fish sheets in scene%d.zip", room);
    return {};
  }
  // Rooms 1 .. 3 share frame names with the match rooms' "BSscene" sheets: load this room's last.
  if (room <= 3) {
    std::string plist, png;
    // The sheet number is one above the room: room 1 reads BSscene2fishlist1 and room 3 reads
    // BSscene4fishlist1.
    if (!readResource(resources, numbered("BSscene/BSscene%dfishlist1.plist", room + 1), plist, error) ||
        !readResource(resources, numbered("BSscene/BSscene%dfishlist1.png", room + 1), png, error))
      return {};
    lib.addSheet(plist, png);
  }
  std::string tableBytes;
  if (!readResource(resources, "gameinfo.plist", tableBytes, error)) return {};
  PlistPtr table = parsePlist(tableBytes);
  Image bg;
  if (!background(resources, packages, room, bg, error)) return {};
  Image panelPic = lib.frame("bs_kuang1.png"), title = lib.frame("yulei_title.png"), close = lib.frame("hall_menu_X.png");
  if (!need(panelPic, "bs_kuang1.png", error) || !need(title, "yulei_title.png", error) || !need(close, "hall_menu_X.png", error))
    return {};
  Image screen = dimmedScreen(bg, 150);
  Canvas c(screen);
  // Centring puts the panel's top left corner at (37, 189).
  const double pw = 950, ph = 390, px = (kScreenW - pw) / 2, py = (kScreenH - ph) / 2;
  drawNineSlice(c, panelPic, px, py, pw, ph, 99, 99, 20, 20);
  // Panel coordinates are y up from the panel's foot.
  auto at = [&](double x, double yUp, double& sx, double& sy) {
    sx = px + x;
    sy = py + ph - yUp;
  };
  double x, y;
  at(pw / 2, ph, x, y);
  drawSprite(c, title, x, y);
  at(pw - 10, ph - 10, x, y);
  drawSprite(c, close, x, y);
  // The font path is a shared setting, so it is saved here and put back after the loop. The loop
  // therefore leaves by break and not by return.
  std::string font = fontPath();
  setFontPath(kDefaultFont);
  // Seeding with the room number gives the same picture for a room on every run.
  std::mt19937 pick(static_cast<unsigned>(room));
  for (int i = 0; i < 24; ++i) {
    int col = i % 9, row = i / 9;
    // A frame of the animation picked at random sets the scale, as the encyclopedia does.
    Image fish = lib.frame(numbered("fish_%d_%d.png", i, static_cast<int>(pick() % 4)));
    if (fish.empty()) fish = lib.frame(numbered("fish_%d_0.png", i));
    if (!need(fish, numbered("fish_%d_0.png", i), error)) break;
    double w = fish.width(), h = fish.height();
    // Pictures are only ever shrunk: one 140 wide and 100 high gets min(0.95, 0.5) = 0.5. The
    // limits apply before the quarter turn, so the height of at most 95 lies along the 100-wide
    // column.
    double scale = std::min(h > 95 ? 95 / h : 1.0, w > 70 ? 70 / w : 1.0);
    // Nine fish fill a row: number 10 has column 1 and row 1, which is (170, 200) in panel
    // coordinates.
    at(100 * col + 70, 300 - 100 * row, x, y);
    drawSprite(c, fish, x, y, scale, 90);
    // A missing table or entry gives an empty caption, not an error.
    std::string name = stringValue(dictItem(table.get(), numbered("fish_baike_%d_name", i)));
    TextStyle plain;
    plain.size = 24;
    plain.outlineWidth = 0;
    plain.shadowDy = 0;
    at(100 * col + 75, 250 - 100 * row, x, y);
    drawTextCentred(c, name, x, y, plain);
  }
  setFontPath(font);
  // A break in the loop left its reason in `error`, and a half-drawn screen is not returned.
  if (!error.empty()) return {};
  return screen;
}

Image regretPreview(const fs::path& resources, const fs::path& packages, int rank, std::string& error) {
  FrameLibrary lib;
  lib.addResources(resources);
  Image bg;
  if (!background(resources, packages, 1, bg, error)) return {};
  Image panelPic = lib.frame("Match_henyihan.png"), back = lib.frame("Match_fanhui.png"), next = lib.frame("Match_jixu.png");
  if (!need(panelPic, "Match_henyihan.png", error) || !need(back, "Match_fanhui.png", error) || !need(next, "Match_jixu.png", error))
    return {};
  std::string atlasBytes;
  if (!readResource(resources, "img/fishdeadnum.png", atlasBytes, error)) return {};
  Image digits = pngImage(atlasBytes);
  Image screen = dimmedScreen(bg, 120);
  Canvas c(screen);
  // The panel is drawn by its centre, so its top left corner is worked out here for placing the
  // rank and the buttons.
  const double pw = panelPic.width(), ph = panelPic.height(), px = (kScreenW - pw) / 2, py = (kScreenH - ph) / 2;
  drawSprite(c, panelPic, kScreenW / 2.0, kScreenH / 2.0);
  // The rank at (240, 203) of the panel at its final scale 0.7, the buttons 60 above the foot.
  drawAtlasText(c, digits, 18, 28, std::to_string(rank), px + 240, py + ph - 203, 0.7);
  drawSprite(c, back, px + pw / 2 - 90, py + ph - 60);
  drawSprite(c, next, px + pw / 2 + 90, py + ph - 60);
  return screen;
}

Image digitsPreview(const fs::path& resources, std::string& error) {
  const double scale = 2;
  int width = 420, height = 20;
  // The picture's size must be known before drawing, so a first pass adds up the rows with the
  // same step as the second. A map with 18 x 28 cells needs a width of 260 + 360 + 20 = 640 and
  // adds 56 + 16 = 72 to the height.
  for (const CharMapReader& r : kCharMapReaders) {
    width = std::max(width, static_cast<int>(260 + 10 * r.cellW * scale) + 20);
    height += static_cast<int>(r.cellH * scale) + 16;
  }
  Image out(width, height);
  Canvas c(out);
  setColor(c, Rgba::hex(0x0b2740));
  cairo_paint(c);
  std::string font = fontPath();
  setFontPath(kDefaultFont);
  double y = 10;
  for (const CharMapReader& r : kCharMapReaders) {
    std::string bytes;
    // Leaving by break lets the saved font path be restored below before the error is acted on.
    if (!readResource(resources, r.file, bytes, error)) break;
    Image atlas = pngImage(bytes);
    double h = r.cellH * scale;
    TextStyle label;
    label.size = 16;
    label.outlineWidth = 0;
    label.shadowDy = 0;
    std::string caption = std::string(r.file) + " " + std::to_string(r.cellW) + "x" + std::to_string(r.cellH);
    TextBox box = measureText(caption, label.size);
    drawTextCentred(c, caption, 10 + box.width / 2, y + h / 2, label);
    // The label is centred, so half of the ten cells is added to make the digits start at x = 260
    // in every row.
    drawAtlasText(c, atlas, r.cellW, r.cellH, "0123456789", 260 + 5 * r.cellW * scale, y + h / 2, scale);
    y += h + 16;
  }
  setFontPath(font);
  if (!error.empty()) return {};
  return out;
}

}  // namespace art
