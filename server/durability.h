#pragma once
// What a connection needs to know about storage before it sends: whether changes are
// waiting for their commit, and a way to be told when they are on disk.

#include <functional>

namespace server {

class Durability {
public:
    virtual ~Durability() = default;
    // True while a batch of changes is open and not yet committed.
    virtual bool pending() const = 0;
    // Runs `done` after the open batch has been committed (true) or rolled back (false).
    virtual void afterCommit(std::function<void(bool committed)> done) = 0;
};

}  // namespace server
