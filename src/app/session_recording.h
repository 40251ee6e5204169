#pragma once
// The game's side of recording and replaying a session (engine/platform/session_tape.h):
// which starting files go on the tape, and what stands in for the account's secret.

#include <optional>
#include <string>

// The starting file `path` (relative to the writable directory) as it goes on the tape:
// every file of the owner-only folder (the credential file, the account's copies) with each
// value replaced by a stand-in, the rest as they are.
std::optional<std::string> tapedStartingFile(const std::string& path, const std::string& bytes);

// What stands for a secret in a recording.
inline constexpr const char* kSecretStandIn = "replay-stand-in";
