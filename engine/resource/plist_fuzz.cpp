// Fuzzes the property-list reader: any bytes give a value or nothing, never a fault, and
// whatever was read can be written in both formats and parsed again without a fault.
// (Nothing more is asked of the second parse: libplist does not read back its own output
// for texts that are not valid UTF-8.)
#include <cstddef>
#include <cstdint>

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
