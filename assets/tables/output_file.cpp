#include "output_file.h"

#include <plist/plist.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tables {

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return "cannot write " + temp.string();
    }
    fs::rename(temp, target, ec);
    if (ec) return "cannot rename " + temp.string() + ": " + ec.message();
    return {};
}

std::string plistXmlOfStrings(const std::vector<Entry>& entries) {
    std::unique_ptr<void, void (*)(plist_t)> dict(plist_new_dict(), plist_free);
    for (const auto& [key, value] : entries)
        plist_dict_set_item(dict.get(), key.c_str(), plist_new_string(value.c_str()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict.get(), &xml, &length);
    std::string out(xml ? xml : "", length);
    plist_to_xml_free(xml);
    return out;
}

}  // namespace tables
