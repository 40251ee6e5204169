#pragma once
// For the tests of the reefshot program (header-only): a fresh folder per test with its own
// writable directory, files written into it, and runs of the real binary with no input.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace reefshot_run {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string output;  // standard output and standard error together
};

class ReefshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/reefshot-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }

    // Runs reefshot with `args` (shell words), a writable directory of its own and no input.
    RunResult run(const std::string& args) {
        const std::string cmd = std::string(REEFSHOT_BINARY) + " --writable " + (dir / "w").string() +
                                " " + args + " </dev/null >" + (dir / "out.txt").string() + " 2>&1";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(dir / "out.txt");
        r.output.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }

    static std::vector<char> bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir;
};

}  // namespace reefshot_run
