#pragma once
// The settings a libpq connection string gives, read without connecting.

#include <string>
#include <vector>

namespace server {

struct ConninfoSetting {
    std::string keyword;  // "host", "password", ...
    std::string envvar;   // the environment variable libpq reads it from ("PGHOST"); may be empty
    std::string value;
};

// The settings given in `conninfo` (a postgresql:// URI or keyword=value pairs). False when
// libpq cannot read it, with `error` saying so without quoting it: libpq's own message
// quotes the part it could not read, which may be the password.
bool readConninfo(const std::string& conninfo, std::vector<ConninfoSetting>& out, std::string& error);

}  // namespace server
