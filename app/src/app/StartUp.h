#pragma once

#include "state/StartupValues.h"

#include <QCoroTask>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace sovaliko::platform {
struct Platform;
}
namespace sovaliko::db {
class AppDatabase;
}
namespace sovaliko::cloud {
class BackendClient;
struct BackendConfig;
} // namespace sovaliko::cloud

namespace sovaliko::app {

// What start-up hands to the service graph: the opened database, the initialised backend
// client and the five persisted values.
struct StartUpResult {
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<cloud::BackendClient> backend;
    state::StartupValues values;
};

// Start-up stopped because the window it was preparing has gone.
class StartUpCancelled : public std::runtime_error {
public:
    StartUpCancelled() : std::runtime_error("start-up cancelled") {}
};

// The start sequence before the first frame, each step awaited before the next. A failure in
// any step up to the last sync time reaches the caller (nothing is shown then); the notices
// never fail (unreadable gives the empty notices).
class StartUp {
public:
    // `config` is the build's backend settings (tests point it at a loopback address).
    // When `cancelled` turns true (the window closed while a step was awaited), the sequence
    // stops at the end of that step with StartUpCancelled and touches the platform no more:
    // whoever owned the platform may already have let it go.
    static QCoro::Task<StartUpResult> run(platform::Platform& platform, cloud::BackendConfig config,
                                          std::shared_ptr<const std::atomic_bool> cancelled = {});

    // The build's backend settings; SOVALIKO_BACKEND_URL replaces the address for local trials
    // (the client still refuses anything but https or the loopback).
    static cloud::BackendConfig buildConfig();
};

} // namespace sovaliko::app
