#pragma once
// The desktop's open-URL facility: hands a web address to the desktop's opener
// (xdg-open), started directly with an argument vector (no shell). Only http and https
// URLs are accepted, so a setting or a server reply can never make it open a local file
// or run another handler.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Starts argv[0] (looked up on PATH) with the arguments and does not wait for it.
// False when the program could not be started.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

// True for an absolute http or https URL with a host and no blanks or control characters.
bool isOpenableUrl(std::string_view url);

// Opens `url` with the desktop's opener. False, with a log line, when the URL is
// refused or the opener could not be started.
bool openUrl(const std::string& url);

// Replaces the spawner used by openUrl (tests inject one); returns the previous one.
// Null restores spawnDetached.
Spawner setUrlSpawner(Spawner spawner);

// The real spawner: posix_spawnp, the child reaped in the background.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace eng
