#pragma once
// Where the game's resources are, found at run time so that the same binary runs from its
// build folder, from an unpacked folder and from an installed prefix, from any working
// directory.

#include <filesystem>
#include <string>
#include <vector>

// The folders looked in, in order, for a game started as `executable`: "resources" beside
// the executable, then the install prefix's data folder (<prefix>/share/reefshot/resources
// for <prefix>/bin/reefshot).
std::vector<std::filesystem::path> resourceCandidates(const std::filesystem::path& executable);

// The resources folder to use: `given` (--resources) when not empty, else the first
// candidate that holds the game's configuration table. Empty when none does; `error` then
// names the folders looked in.
std::string locateResources(const std::string& given, const std::filesystem::path& executable,
                            std::string& error);

// The running program's own path (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path runningExecutable();
