// Fuzzes the path-file parser: any text parses without fault, every sample of every path
// is finite, and the small-path classification always names a map or drops the path.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fishing/game_data_xu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool group : {false, true}) {
        LocusParse parsed = parseLocusFile(text, eng::Size(1024, 768), group);
        for (const locusInfo& path : parsed.paths) {
            for (const pointFlag& p : path.points) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.angle)) std::abort();
            }
            if (!std::isfinite(path.interval)) std::abort();
            if (group && path.elapsed != path.interval) std::abort();
            int map = classifySmallPath(path.fishKinds);
            if (map < -1 || map > 2) std::abort();
        }
    }
    return 0;
}
