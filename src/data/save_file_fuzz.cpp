// Fuzzes the save-file reader: any bytes must decode to a value without fault, and every
// value must survive the encode/decode round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "data/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t v = data::decodeSaveText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (data::decodeSaveText(data::encodeSaveValue(v)) != v) std::abort();
    if (size >= 4) {
        int32_t raw;
        std::memcpy(&raw, data, 4);
        if (data::decodeSaveText(data::encodeSaveValue(raw)) != raw) std::abort();
    }
    return 0;
}
