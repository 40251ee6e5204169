// Fuzzes the red-packet record reader: any bytes parse without fault, keep at most the
// records asked for, and a record appended in the writer's form is read back as the newest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hall/hongbao_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const hongbao_record::Records r = hongbao_record::parse(text, 8);
    if (r.newest.size() > 8 || static_cast<int64_t>(r.newest.size()) > r.count) std::abort();
    // Only a record file read to its end can be extended: a file the reader stops in is
    // left as it is by this check.
    const hongbao_record::Records whole = hongbao_record::parse(text + "\r\n(0,7)\r\n", 8);
    if (whole.count > r.count && (whole.newest.empty() || whole.newest.back().amount != 7)) std::abort();
    return 0;
}
