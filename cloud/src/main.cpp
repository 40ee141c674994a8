// sovaliko-cloud: `serve` runs the HTTP service, `admin` runs operator commands on the database.
#include "AdminCommands.h"
#include "ConnectionPool.h"
#include "DevSmsGateway.h"
#include "HttpService.h"
#include "Migrator.h"
#include "PgError.h"
#include "ServiceConfig.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

using namespace sovaliko::cloud;

namespace {

// Applies pending migrations on a short-lived connection, then serves until SIGINT or SIGTERM. It
// returns 0 after a clean stop and 1 when the address cannot be listened on.
int serve(const ServiceConfig& config) {
    {
        // This is scoped so that the migration connection is closed before the pool opens its own.
        PgConnection db(config.database);
        for (const auto& name : Migrator::migrate(db))
            std::fprintf(stderr, "migration applied: %s\n", name.c_str());
    }
    // Signals are taken by one waiting thread, so the server stops cleanly between requests.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The signals are blocked before any thread starts, so the pool and server threads inherit the
    // mask and only the waiter's sigwait receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ConnectionPool pool(config.database, static_cast<size_t>(config.poolSize));
    pool.warm();
    DevSmsGateway sms(pool);
    HttpService service(config, pool, sms);
    // The waiter captures service by reference, so it must end before service leaves scope; the
    // join below ensures this.
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        service.stop();
    });
    std::fprintf(stderr, "sovaliko-cloud listening on http://%s:%d\n", config.host.c_str(), config.port);
    bool ok = service.listen();
    if (!ok) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", config.host.c_str(), config.port);
        // When listen fails, no outside signal will come, so the waiter is sent SIGTERM directly
        // and returns from sigwait.
        pthread_kill(waiter.native_handle(), SIGTERM);
    }
    waiter.join();
    return ok ? 0 : 1;
}

void printUsage() {
    std::cerr
        << "sovaliko-cloud serve [--host H] [--port P] [--db CONNINFO] [--key KEY] [--threads N] [--pool N] "
           "[--quiet]\n"
        << AdminCommands::usage();
}

} // namespace

// Exit codes are 2 for usage errors, 1 for database and other failures, and otherwise the admin
// command's own result.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Settings are read before the command is taken; the emptiness test below runs on args as
        // this call leaves them.
        ServiceConfig config = ServiceConfig::fromEnvironmentAndFlags(args);
        if (args.empty()) {
            printUsage();
            return 2;
        }
        std::string command = args[0];
        args.erase(args.begin());
        // serve takes no further arguments; anything left after it falls through to the usage
        // text.
        if (command == "serve" && args.empty()) return serve(config);
        if (command == "admin") {
            PgConnection db(config.database);
            AdminCommands admin(db, std::cout);
            return admin.run(args);
        }
        printUsage();
        return 2;
    } catch (const std::invalid_argument& e) {
        std::cerr << "erreur : " << e.what() << "\n";
        printUsage();
        return 2;
    } catch (const PgError& e) {
        std::cerr << "PostgreSQL (" << e.sqlState() << ") : " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "erreur : " << e.what() << "\n";
        return 1;
    }
}
