/*
 * Writes, lists and reads zip archives through libzip. Writing builds a temporary archive beside
 * the target, reads it back and hands the bytes to writeBytes. The two readers open the archive
 * read-only and close it again within the call.
 */
#include "toolkit/zip_writer.h"

#include <zip.h>

#include <system_error>

namespace art {

namespace {

constexpr time_t kFixedTime = 1704067200;  // 2024-01-01, the same for every build

}  // namespace

WriteResult writeZip(const fs::path& archive, const std::vector<ZipMember>& members) {
  std::error_code ec;
  if (archive.has_parent_path()) fs::create_directories(archive.parent_path(), ec);
  fs::path tmp = archive;
  tmp += ".build";
  // Clears a leftover from an interrupted run; the error code is ignored because usually there is
  // none.
  fs::remove(tmp, ec);
  int err = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return WriteResult::failure("cannot create " + tmp.string());
  for (const ZipMember& m : members) {
    // libzip reads the file's data only in zip_close, so the member files must stay in place until
    // then.
    zip_source_t* src = zip_source_file(z, m.file.c_str(), 0, -1);
    if (!src) {
      zip_discard(z);
      return WriteResult::failure("cannot read " + m.file.string());
    }
    // A name that occurs twice replaces the earlier entry instead of failing.
    zip_int64_t idx = zip_file_add(z, m.name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      // The archive owns the source only after a successful add, so here it must be freed by hand.
      zip_source_free(src);
      std::string why = zip_strerror(z);
      zip_discard(z);
      return WriteResult::failure("cannot add " + m.name + ": " + why);
    }
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(idx), kFixedTime, 0);
    // Pictures are compressed already; deflating them again only costs time.
    bool packed = m.name.ends_with(".png") || m.name.ends_with(".jpg");
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(z) != 0) {
    // A failed zip_close leaves the handle open, and the message must be copied before zip_discard
    // frees it.
    std::string why = zip_strerror(z);
    zip_discard(z);
    return WriteResult::failure("cannot write " + tmp.string() + ": " + why);
  }
  std::string fresh;
  if (!readBytes(tmp, fresh)) return WriteResult::failure("cannot read back " + tmp.string());
  WriteResult r = writeBytes(archive, fresh);
  fs::remove(tmp, ec);
  return r;
}

// Names are appended, so what the caller's list already holds stays in it.
bool listZip(const fs::path& archive, std::vector<std::string>& names) {
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
  if (!z) return false;
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    if (name) names.emplace_back(name);
  }
  zip_discard(z);
  return true;
}

bool readZipMember(const fs::path& archive, const std::string& name, std::string& bytes) {
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
  if (!z) return false;
  zip_stat_t st;
  bool ok = false;
  if (zip_stat(z, name.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (f) {
      bytes.resize(st.size);
      // A short read returns false but leaves bytes resized; an empty member succeeds with 0
      // bytes.
      ok = zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
      zip_fclose(f);
    }
  }
  zip_discard(z);
  return ok;
}

}  // namespace art
