/*
 * Opens zip archives from a path or from bytes in memory and unpacks single members through
 * libzip. Both ways of opening ask for read-only access with a consistency check and wrap the
 * handle in a ZipArchive, which owns it from then on. A read finds the member by name, holds its
 * declared size against the caller's limit and then counts what really comes out. Failed opens and
 * reads give null or nullopt and are logged through logOnce, except that an archive file that does
 * not exist goes to MissingNames.
 */
#include "engine/resource/zip_archive.h"

#include <zip.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/resource/missing_names.h"

namespace eng {
namespace {

void logOpenError(const std::string& name, zip_error_t* err) {
    // The key is made from the name alone, so archives opened from memory under one name share it.
    logOnce("zip-open:" + name, "zip archive cannot be read: %s (%s)", name.c_str(),
            zip_error_strerror(err));
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::open(const std::string& path) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        if (code == ZIP_ER_NOENT) {
            MissingNames::report("file", path);
        } else {
            // zip_open reports a bare code, so an error object is built around it to get a text.
            // The text belongs to that object and must be logged before zip_error_fini.
            zip_error_t err;
            zip_error_init_with_code(&err, code);
            logOpenError(path, &err);
            zip_error_fini(&err);
        }
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(z, path, {}));
}

std::unique_ptr<ZipArchive> ZipArchive::openFromMemory(std::vector<uint8_t> bytes,
                                                       std::string_view nameForLog) {
    std::string name(nameForLog);
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer: the vector goes on owning it.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (!src) {
        logOpenError(name, &err);
        zip_error_fini(&err);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
        // An open that fails leaves the source with the caller. After a successful one the archive
        // owns it, and freeing it here would be wrong.
        zip_source_free(src);
        logOpenError(name, &err);
        zip_error_fini(&err);
        return nullptr;
    }
    zip_error_fini(&err);
    // The source points into `bytes`; moving the vector keeps its buffer.
    return std::unique_ptr<ZipArchive>(new ZipArchive(z, std::move(name), std::move(bytes)));
}

ZipArchive::ZipArchive(zip* z, std::string name, std::vector<uint8_t> bytes)
    : m_zip(z), m_name(std::move(name)), m_bytes(std::move(bytes)) {}

// zip_discard closes without writing anything back. It runs before the members are destroyed, so
// m_bytes is still there while libzip lets go of the source that points into it.
ZipArchive::~ZipArchive() { zip_discard(m_zip); }

// A string_view need not end in a null character, which libzip expects, hence the copy. Unlike
// read, a miss here is not logged.
bool ZipArchive::has(std::string_view member) const {
    return zip_name_locate(m_zip, std::string(member).c_str(), 0) >= 0;
}

std::optional<std::vector<uint8_t>> ZipArchive::read(std::string_view member, size_t maxBytes) const {
    std::string name(member);
    zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    if (index < 0) {
        logOnce("zip-member:" + m_name + ":" + name, "zip member not found: %s in %s",
                name.c_str(), m_name.c_str());
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!f) {
        logOnce("zip-member-bad:" + m_name + ":" + name, "zip member cannot be read: %s in %s (%s)",
                name.c_str(), m_name.c_str(), zip_strerror(m_zip));
        return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    std::vector<uint8_t> out;
    // The declared size is only a hint (a damaged header must not make us allocate a lot):
    // read straight into a buffer of that size, then on in chunks if there is more.
    size_t expected = 0;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (st.size > maxBytes) {
            logOnce("zip-member-big:" + m_name + ":" + name, "zip member too large: %s in %s (%llu bytes, at most %zu)",
                    name.c_str(), m_name.c_str(), static_cast<unsigned long long>(st.size), maxBytes);
            zip_fclose(f);
            return std::nullopt;
        }
        // A caller may allow more than 64 MiB. A declared 100 MiB then leaves `expected` at 0, and
        // the buffer grows with the data that really arrives.
        if (st.size <= (64u << 20)) expected = static_cast<size_t>(st.size);
    }
    out.resize(expected);
    size_t filled = 0;
    bool ok = true;
    bool tooLarge = false;
    // Take a limit of 100 and a declared size of 100. The first read fills the buffer, which then
    // grows to min(65636, 101) = 101 bytes; a read of 0 ends the member at 100 bytes, while one
    // more byte makes 101 and is refused.
    for (;;) {
        // One byte past the limit is enough to know the member is too large.
        if (filled == out.size()) out.resize(std::min(filled + 65536, maxBytes + 1));
        zip_int64_t n = zip_fread(f, out.data() + filled, out.size() - filled);
        if (n < 0) {
            ok = false;
            break;
        }
        // libzip compares the checksum when the data ends, so the loop must go on to this 0 even
        // after the declared size is reached.
        if (n == 0) break;
        filled += static_cast<size_t>(n);
        if (filled > maxBytes) {
            ok = false;
            tooLarge = true;
            break;
        }
    }
    out.resize(std::min(filled, maxBytes));
    if (tooLarge) {
        logOnce("zip-member-big:" + m_name + ":" + name, "zip member too large: %s in %s (more than %zu bytes)",
                name.c_str(), m_name.c_str(), maxBytes);
    } else if (!ok) {
        // The error text belongs to `f`, so it is logged before the member is closed.
        logOnce("zip-member-bad:" + m_name + ":" + name, "zip member is damaged: %s in %s (%s)",
                name.c_str(), m_name.c_str(), zip_file_strerror(f));
    }
    zip_fclose(f);
    if (!ok) return std::nullopt;
    return out;
}

std::vector<std::string> ZipArchive::names() const {
    std::vector<std::string> out;
    zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0);
        // An entry without a readable name is skipped, so a position in the result need not be the
        // entry's index in the archive.
        if (name) out.emplace_back(name);
    }
    return out;
}

}  // namespace eng
