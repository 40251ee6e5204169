// Fuzzes the PNG decoder: any bytes give a picture or a reason, never a fault. A picture
// has the bytes its sides promise, decoding again gives the same one, and where libpng's
// simplified reader takes the same file without colour management, both give the same pixels.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/resource/png_decoder.h"

namespace {

// Files whose colours libpng's simplified reader changes on the way to 8-bit RGBA: those
// with colour chunks, and 16-bit ones (taken as linear light).
bool colourManaged(std::span<const uint8_t> bytes) {
    if (bytes.size() < 25 || bytes[24] > 8) return true;
    for (const char* name : {"gAMA", "cHRM", "sRGB", "iCCP"})
        for (size_t i = 8; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(bytes.data() + i, name, 4) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    eng::DecodedPicture picture;
    std::string why;
    if (!eng::decodePng(bytes, picture, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
        std::abort();

    eng::DecodedPicture again;
    if (!eng::decodePng(bytes, again, why) || again.rgba != picture.rgba) std::abort();

    if (colourManaged(bytes)) return 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> reference(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, reference.data(), 0, nullptr);
    png_image_free(&image);
    if (read && int(image.width) == picture.width && int(image.height) == picture.height &&
        reference != picture.rgba)
        std::abort();
    return 0;
}
