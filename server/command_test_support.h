#pragma once
// Test support: a program run to its end, with what it printed (both streams).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server/browser_test_support.h"

namespace server::testing_support {

struct CommandResult {
    int status = -1;  // exit status; -1 when it did not exit by itself within a minute
    std::string output;
};

// Runs `program` with `args`, its output collected in the file `output`.
inline CommandResult runCommand(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& output) {
    CommandResult r;
    r.status = waitProcess(spawnProcess(program, args, output.string()));
    std::ifstream in(output);
    r.output.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

}  // namespace server::testing_support
