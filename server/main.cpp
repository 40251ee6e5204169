// reefshot-server: the hall server, the game server and the HTTP endpoints in one process.

#include <csignal>
#include <iostream>

#include "server/admin_client.h"
#include "server/backup.h"
#include "server/log.h"
#include "server/options.h"
#include "server/server.h"
#include "server/settings.h"

int main(int argc, char** argv) {
    // A log reader that goes away must not take the server with it.
    std::signal(SIGPIPE, SIG_IGN);
    server::Options options;
    std::string error;
    bool help = false;
    if (!server::parseOptions(argc, argv, options, error, help)) {
        std::cerr << error;
        return 2;
    }
    if (help) {
        std::cout << server::usage();
        return 0;
    }
    if (options.adminCommand) return server::runAdminCommand(options);

    server::Settings settings = server::Settings::defaults();
    if (!options.settings.empty() && !settings.load(options.settings, error)) {
        std::cerr << error;
        return 2;
    }
    if (options.backupCommand)
        return server::runBackup(server::storeLocation(options, settings.store), options.backupTo, options.force,
                                 std::cout, std::cerr);
    if (options.check) {
        std::cout << "settings ok\n";
        return 0;
    }
    server::Log log;
    server::Server s(options, settings, log);
    if (!s.start(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    s.run();
    return 0;
}
