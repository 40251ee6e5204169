// Fuzzes the property-list reader: any bytes give a value or nothing, never a fault;
// whatever was read writes in both formats, and the binary form reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/resource/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto v = eng::parsePlist(std::span<const uint8_t>(data, size));
    if (!v) return 0;
    for (eng::PlistFormat f : {eng::PlistFormat::Xml, eng::PlistFormat::Binary}) {
        auto bytes = eng::plistBytes(*v, f);
        auto back = eng::parsePlist(bytes);
        if (f == eng::PlistFormat::Binary && (!back || !(*back == *v))) std::abort();
    }
    return 0;
}
