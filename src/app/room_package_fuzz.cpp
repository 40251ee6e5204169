// Fuzzes the room package reader: any bytes as "scene5.zip" unpack without fault, nothing is
// written outside the writable directory, and an unpacking that succeeds has written every
// member the room needs, none of them empty.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/room_loading.h"
#include "engine/base/log.h"
#include "engine/resource/file_utils.h"

namespace {

namespace fs = std::filesystem;

const fs::path& box() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("room_package_fuzz." + std::to_string(::getpid()));
        fs::create_directories(d / "w");
        eng::FileUtils::instance().setWritableDir((d / "w").string());
        eng::setLogToStderr(false);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = box();
    fs::remove_all(dir / "w");
    fs::create_directories(dir / "w");
    const fs::path zip = dir / "scene5.zip";
    if (std::FILE* f = std::fopen(zip.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string error;
    const bool ok = unpackRoomPackage(5, zip.string(), error);
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "w" && name != "scene5.zip") std::abort();  // written beside the folder
    }
    if (ok) {
        for (const char* member : {"scene5BG.jpg", "scene5fishinfo.plist", "scene5fishlist1.plist", "scene5fishlist1.png"}) {
            std::error_code ec;
            if (fs::file_size(dir / "w" / member, ec) == 0 || ec) std::abort();
        }
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
