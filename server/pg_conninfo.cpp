#include "server/pg_conninfo.h"

#include <libpq-fe.h>

namespace server {

bool readConninfo(const std::string& conninfo, std::vector<ConninfoSetting>& out, std::string& error) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
    PQfreemem(parseError);
    if (!options) {
        error = "the store's connection string is not one libpq reads (postgresql://USER:PASSWORD@HOST:PORT/DATABASE, "
                "with any other character than letters, digits and -._~ written as %XX)";
        return false;
    }
    out.clear();
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val) out.push_back({o->keyword, o->envvar ? o->envvar : "", o->val});
    PQconninfoFree(options);
    return true;
}

}  // namespace server
