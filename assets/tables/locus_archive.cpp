/*
 * Formats each path file into memory, registers the texts with a libzip archive as entries, and
 * leaves the actual writing to the closing call; a failure along the way discards the archive and
 * comes back as text.
 */
#include "locus_archive.h"

#include <zip.h>

#include <filesystem>

namespace tables {

std::string writeLocusArchive(const std::string& path, const std::vector<LocusFile>& files) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code keeps this from throwing; if the directory can't be made, the failure shows
    // up in the libzip calls below.
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);

    int err = 0;
    // libzip writes a temporary file and renames it over `path` when it closes the archive.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!archive) return "cannot create " + path + " (libzip error " + std::to_string(err) + ")";

    std::vector<std::string> texts;  // libzip reads the buffers only when it closes the archive
    // Without this, growth could move the strings, and short ones keep their characters inside the
    // object, so pointers already given to libzip would dangle.
    texts.reserve(files.size());
    constexpr time_t kStamp = 1704067200;  // 2024-01-01 00:00 UTC
    for (const auto& file : files) {
        texts.push_back(formatLocusFile(file.paths));
        zip_source_t* source = zip_source_buffer(archive, texts.back().data(), texts.back().size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A successful add hands the source to the archive; after a failed one it is still
            // ours to free.
            if (source) zip_source_free(source);
            // The message belongs to the archive, so it is copied before the discard.
            std::string why = "cannot add " + file.name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return why;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kStamp, 0);
    }
    if (zip_close(archive) != 0) {
        std::string why = "cannot write " + path + ": " + zip_strerror(archive);
        // A failed close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        return why;
    }
    return {};
}

}  // namespace tables
