#pragma once

#include "state/StartupValues.h"

#include <QCoroTask>

#include <memory>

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

// The start sequence before the first frame, each step awaited before the next. A failure in
// any step up to the last sync time reaches the caller (nothing is shown then); the notices
// never fail (unreadable gives the empty notices).
class StartUp {
public:
    // `config` is the build's backend settings (tests point it at a loopback address).
    static QCoro::Task<StartUpResult> run(platform::Platform& platform, cloud::BackendConfig config);

    // The build's backend settings; SOVALIKO_BACKEND_URL replaces the address for local trials
    // (the client still refuses anything but https or the loopback).
    static cloud::BackendConfig buildConfig();
};

} // namespace sovaliko::app
