#pragma once
// The "admin" subcommand: sends one operator command to a running server over loopback and
// prints its answer.

#include "server/options.h"

namespace server {

// Exit status: 0 when the server answered "ok", 1 when it answered an error, 2 when it
// could not be reached.
int runAdminCommand(const Options& options);

}  // namespace server
