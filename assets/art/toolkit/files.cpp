/*
 * Reads whole files, writes them only when their bytes differ from the old copy, and turns cairo
 * pictures into PNG or JPEG bytes in memory. The two encoders touch no files: each flushes the
 * picture, converts it row by row through one line buffer and returns a string, which writeBytes
 * can then put on disk. An empty picture gives an empty string. The functions share no state, so a
 * call depends only on its arguments and on what is on disk.
 */
#include "toolkit/files.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace art {

// When the file cannot be opened, out keeps its old content; otherwise it is replaced as a whole.
bool readBytes(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

WriteResult writeBytes(const fs::path& path, const std::string& bytes) {
  std::string old;
  // A missing old copy makes readBytes fail, which counts as changed content and leads on to the
  // write.
  if (readBytes(path, old) && old == bytes) return WriteResult::success();
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) return WriteResult::failure("cannot create " + path.parent_path().string() + ": " + ec.message());
  fs::path tmp = path;
  // The suffix goes after the full name (a.txt becomes a.txt.tmp), so the rename stays within one
  // folder.
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return WriteResult::failure("cannot write " + tmp.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes the buffered bytes out now, so that a full disk shows in the check below and not in
    // the destructor, where it would pass unseen.
    out.flush();
    if (!out) return WriteResult::failure("short write to " + tmp.string());
  }
  // The block above has closed the stream by now, so the finished file is what takes the old one's
  // place.
  fs::rename(tmp, path, ec);
  if (ec) return WriteResult::failure("cannot rename into " + path.string() + ": " + ec.message());
  return WriteResult::success();
}

// Written with libpng rather than cairo's writer, for one choice cairo does not offer: no
// row filter. The sheets are mostly transparent space around trimmed frames; unfiltered rows
// compress as small as the adaptive filters do, and the game decodes them about a third
// faster (undoing the Paeth filter was half the decoding of every sheet).
std::string encodePng(const Image& image) {
  std::string out;
  if (image.empty()) return out;
  image.flush();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  const int w = image.width(), h = image.height();
  std::vector<unsigned char> line(static_cast<size_t>(w) * 4);
  // A libpng error in the calls below jumps back here; the partial output is dropped and the
  // caller gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const uint32_t* px = image.row(y);
    for (int x = 0; x < w; ++x) {
      // Cairo keeps premultiplied ARGB; the file holds straight RGBA, rounded as cairo's own
      // writer rounds it.
      const uint32_t a = px[x] >> 24;
      unsigned char* o = &line[static_cast<size_t>(x) * 4];
      // Besides giving transparent pixels one fixed value, this keeps the divisions below from
      // dividing by zero.
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Adding a / 2 rounds to nearest: red 64 under alpha 128 gives (64 * 255 + 64) / 128 = 128.
      o[0] = static_cast<unsigned char>((((px[x] >> 16) & 0xff) * 255 + a / 2) / a);
      o[1] = static_cast<unsigned char>((((px[x] >> 8) & 0xff) * 255 + a / 2) / a);
      o[2] = static_cast<unsigned char>(((px[x] & 0xff) * 255 + a / 2) / a);
      o[3] = static_cast<unsigned char>(a);
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string encodeJpeg(const Image& image, int quality) {
  if (image.empty()) return {};
  image.flush();
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults are derived from in_color_space, so that has to be set first.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> line(static_cast<size_t>(image.width()) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* px = image.row(static_cast<int>(cinfo.next_scanline));
    for (int x = 0; x < image.width(); ++x) {
      // The values are still premultiplied, so they are the true colours only where alpha is 255;
      // white at alpha 128 would come out as grey 128.
      line[x * 3 + 0] = static_cast<unsigned char>((px[x] >> 16) & 0xff);
      line[x * 3 + 1] = static_cast<unsigned char>((px[x] >> 8) & 0xff);
      line[x * 3 + 2] = static_cast<unsigned char>(px[x] & 0xff);
    }
    JSAMPROW rowPtr = line.data();
    jpeg_write_scanlines(&cinfo, &rowPtr, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer and size are final only after jpeg_finish_compress; the bytes are copied before the
  // library's malloc'd buffer is freed.
  std::string out(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return out;
}

}  // namespace art
