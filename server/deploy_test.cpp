// The service unit as cmake configures it: systemd reads it and rates its sandbox, and the
// server accepts the command line it starts the server with, filled in from the example
// files an operator copies to /etc/reefshot-server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/command_test_support.h"
#include "server/player_test_support.h"

namespace server {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The value of the first line "KEY=..." of a unit or environment file.
std::string valueOf(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class ServiceUnit : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        unit = readFile(REEFSHOT_SERVICE_UNIT);
        ASSERT_FALSE(unit.empty()) << "no unit at " << REEFSHOT_SERVICE_UNIT;
    }
    void TearDown() override { fs::remove_all(dir); }

    testing_support::CommandResult run(const std::string& program, const std::vector<std::string>& args) {
        return testing_support::runCommand(program, args, dir / "run.out");
    }

    // The unit with the built binary in place of the installed one, as systemd would read
    // it once installed.
    fs::path unitWithBuiltBinary() {
        const std::string start = valueOf(unit, "ExecStart");
        std::string text = unit;
        const std::string installed = words(start).at(0);
        text.replace(text.find(installed), installed.size(), testing_support::serverBinary());
        const fs::path p = dir / "reefshot-server.service";
        std::ofstream(p) << text;
        return p;
    }

    // ExecStart's words as systemd hands them to the server: the state directory, the
    // settings credential and $REEFSHOT_FLAGS of the flags file.
    std::vector<std::string> startArgs(const fs::path& settings, const std::string& flags) {
        std::vector<std::string> args;
        const auto start = words(valueOf(unit, "ExecStart"));
        for (std::size_t i = 1; i < start.size(); ++i) {
            if (start[i] == "%S/reefshot-server") args.push_back((dir / "state").string());
            else if (start[i] == "%d/settings") args.push_back(settings.string());
            else if (start[i] == "$REEFSHOT_FLAGS") for (const auto& w : words(flags)) args.push_back(w);
            else args.push_back(start[i]);
        }
        return args;
    }

    fs::path dir = fs::temp_directory_path() / ("reefshot_unit_" + std::to_string(::getpid()));
    std::string unit;
};

TEST_F(ServiceUnit, SystemdReadsItAndRatesItsSandboxWell) {
    if (::access("/usr/bin/systemd-analyze", X_OK) != 0) GTEST_SKIP() << "systemd-analyze is not installed";
    const fs::path file = unitWithBuiltBinary();
    const auto verify = run("/usr/bin/systemd-analyze", {"verify", file.string()});
    EXPECT_EQ(verify.status, 0) << verify.output;
    EXPECT_EQ(verify.output, "") << "systemd warns about the unit";
    // systemd's exposure score in tenths (0 for a fully closed service, 100 for none of
    // the protections). Each of the user of its own, the device, capability and address
    // family limits is worth more than the margin.
    const auto security =
        run("/usr/bin/systemd-analyze", {"security", "--offline=true", "--threshold=18", file.string()});
    EXPECT_EQ(security.status, 0) << security.output;
}

// The command line of the unit with the example files, and the same with faults an operator
// could make in them: --check reads all of it, and starts nothing.
TEST_F(ServiceUnit, TheServerChecksTheUnitsCommandLine) {
    const fs::path deploy = REEFSHOT_DEPLOY_DIR;
    const std::string exampleFlags = valueOf(readFile(deploy / "flags.example"), "REEFSHOT_FLAGS");
    ASSERT_FALSE(exampleFlags.empty());
    const fs::path badSettings = dir / "bad.settings";
    std::ofstream(badSettings) << readFile(deploy / "settings.example") << "idle_timeout = soon\n";

    struct Case {
        const char* what;
        fs::path settings;
        std::string flags;
        int status;
        const char* says;
    } cases[] = {
        {"the example files", deploy / "settings.example", exampleFlags, 0, "settings ok"},
        {"no flags file", deploy / "settings.example", "", 0, "settings ok"},
        {"every address without an advertised one", deploy / "settings.example", "--bind 0.0.0.0", 2,
         "--advertise is needed"},
        {"a bad settings value", badSettings, exampleFlags, 2, "idle_timeout"},
        {"a settings file that is not there", dir / "missing.settings", exampleFlags, 2, "missing.settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = startArgs(c.settings, c.flags);
        args.push_back("--check");
        const auto r = run(testing_support::serverBinary(), args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "state")) << "--check made the data directory";
    }
}

}  // namespace
}  // namespace server
