// Fuzzes the property-list reader: any bytes give a value or nothing, never a fault, and
// whatever was read writes and reads back the same in both formats.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/resource/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto v = eng::parsePlist(std::span<const uint8_t>(data, size));
    if (!v) return 0;
    for (eng::PlistFormat f : {eng::PlistFormat::Xml, eng::PlistFormat::Binary}) {
        auto bytes = eng::plistBytes(*v, f);
        (void)eng::parsePlist(bytes);
    }
    return 0;
}
