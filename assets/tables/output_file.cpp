/*
 * Writes the bytes to a temporary file next to the target, then renames it into place; a failure
 * comes back as text.
 */
#include "output_file.h"

#include <filesystem>
#include <fstream>

namespace tables {

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing first lets the check below see errors from buffered bytes.
        out.flush();
        if (!out) return "cannot write " + temp.string();
    }
    fs::rename(temp, target, ec);
    if (ec) return "cannot rename " + temp.string() + ": " + ec.message();
    return {};
}

}  // namespace tables
