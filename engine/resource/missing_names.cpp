/*
 * Holds each reported pair twice, in a set that tells whether it is new and in a vector that keeps
 * the order of first report. One mutex guards both, and they are filled and emptied together.
 */
#include "engine/resource/missing_names.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/base/log.h"

namespace eng {
namespace {

struct Record {
    std::mutex mutex;
    std::set<std::pair<std::string, std::string>, std::less<>> seen;
    std::vector<MissingName> ordered;
};

Record& record() {
    // Built at the first call, which C++ makes thread-safe, so reports also work while other
    // statics are being initialised.
    static Record r;
    return r;
}

}  // namespace

void MissingNames::report(std::string_view kind, std::string_view name) {
    Record& r = record();
    {
        std::lock_guard lock(r.mutex);
        // For a repeated pair emplace gives false, which skips both the list and the log.
        if (!r.seen.emplace(std::string(kind), std::string(name)).second) return;
        r.ordered.push_back({std::string(kind), std::string(name)});
    }
    // Logged after the lock is released, so a log sink may itself call this class without a
    // deadlock. The explicit lengths are needed because a string_view need not end in a zero byte.
    log("missing %.*s: %.*s", static_cast<int>(kind.size()), kind.data(),
        static_cast<int>(name.size()), name.data());
}

std::vector<MissingName> MissingNames::list() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.ordered;
}

bool MissingNames::contains(std::string_view kind, std::string_view name) {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.seen.count(std::make_pair(std::string(kind), std::string(name))) != 0;
}

void MissingNames::clear() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    r.seen.clear();
    r.ordered.clear();
}

}  // namespace eng
