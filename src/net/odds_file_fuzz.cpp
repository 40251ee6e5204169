// The odds-file parser against any text, delivered in two parts split by the first byte:
// no crash, and the split never changes the result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "net/odds_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t cut = data[0] % (text.size() + 1);

    net::OddsFileParser whole;
    whole.feed(text);
    net::OddsFileParser split;
    split.feed(text.substr(0, cut));
    split.feed(text.substr(cut));
    if (whole.complete() != split.complete()) std::abort();
    // Bitwise: a NaN read from the text must match itself too.
    if (std::memcmp(&whole.result(), &split.result(), sizeof(net::OddsFile)) != 0) std::abort();
    return 0;
}
