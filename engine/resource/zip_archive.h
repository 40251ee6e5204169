#pragma once
// ZipArchive: read access to the members of one zip archive, kept open for many reads
// (the path archive holds hundreds of small files). Every failure gives nothing and one
// log line: a missing or damaged archive at open, a missing or damaged member at read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace eng {

class ZipArchive {
public:
    // Null when the file is missing or is not a readable zip archive.
    static std::unique_ptr<ZipArchive> open(const std::string& path);
    // Null when the bytes are not a readable zip archive.
    static std::unique_ptr<ZipArchive> openFromMemory(std::vector<uint8_t> bytes,
                                                      std::string_view nameForLog);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(std::string_view member) const;
    // Members larger than this are refused unless a read asks for a limit of its own: a
    // small archive can unpack to gigabytes.
    static constexpr size_t kDefaultMaxMemberBytes = 64u << 20;

    // The whole uncompressed member; nothing when it is missing, fails its checksum, or
    // holds more than `maxBytes` (its declared size or what reading it yields; reading
    // stops there, so no more than that is ever held).
    std::optional<std::vector<uint8_t>> read(std::string_view member,
                                             size_t maxBytes = kDefaultMaxMemberBytes) const;
    // The member names in archive order.
    std::vector<std::string> names() const;

private:
    ZipArchive(zip* z, std::string name, std::vector<uint8_t> bytes);

    zip* m_zip;
    std::string m_name;
    std::vector<uint8_t> m_bytes;  // backing store of an archive opened from memory
};

}  // namespace eng
