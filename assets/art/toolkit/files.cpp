/*
 * Reads and writes whole files as byte strings and encodes images in memory. The encoders only
 * return bytes, which a caller can pass to writeBytes; that in turn uses readBytes to compare them
 * with the file on disk. Write failures come back as a WriteResult with a message, while an empty
 * image encodes to an empty string.
 */
#include "toolkit/files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include <jpeglib.h>

namespace art {

bool readBytes(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened leaves out as it was; an empty file succeeds and gives an empty
  // string.
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

WriteResult writeBytes(const fs::path& path, const std::string& bytes) {
  std::string old;
  // A missing or unreadable old copy counts as different and is written anew.
  if (readBytes(path, old) && old == bytes) return WriteResult::success();
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) return WriteResult::failure("cannot create " + path.parent_path().string() + ": " + ec.message());
  // The temporary file sits in the same folder, so the rename stays within one file system and
  // replaces the target in one step.
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return WriteResult::failure("cannot write " + tmp.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a full disk shows in the check below, before the old
    // copy is replaced.
    out.flush();
    if (!out) return WriteResult::failure("short write to " + tmp.string());
  }
  fs::rename(tmp, path, ec);
  if (ec) return WriteResult::failure("cannot rename into " + path.string() + ": " + ec.message());
  return WriteResult::success();
}

std::string encodePng(const Image& image) {
  std::string out;
  if (image.empty()) return out;
  image.flush();
  cairo_surface_write_to_png_stream(
      image.surface(),
      [](void* closure, const unsigned char* data, unsigned int length) {
        // Cairo hands over the PNG in pieces, which are appended in order.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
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
  // The library allocates the buffer and may replace it as it grows; pointer and size are final
  // only after jpeg_finish_compress, and the caller frees it.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Fits the Huffman tables to this picture, which makes the file smaller without changing its
  // pixels.
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> line(static_cast<size_t>(image.width()) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* px = image.row(static_cast<int>(cinfo.next_scanline));
    for (int x = 0; x < image.width(); ++x) {
      // The channels are taken premultiplied, so a partly transparent pixel comes out as if laid
      // over black.
      line[x * 3 + 0] = static_cast<unsigned char>((px[x] >> 16) & 0xff);
      line[x * 3 + 1] = static_cast<unsigned char>((px[x] >> 8) & 0xff);
      line[x * 3 + 2] = static_cast<unsigned char>(px[x] & 0xff);
    }
    JSAMPROW rowPtr = line.data();
    jpeg_write_scanlines(&cinfo, &rowPtr, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return out;
}

}  // namespace art
