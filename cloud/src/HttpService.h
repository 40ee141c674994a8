#pragma once

#include "ConnectionPool.h"
#include "FunctionHandlers.h"
#include "RestHandlers.h"
#include "ServiceConfig.h"
#include "SmsGateway.h"

#include <memory>

#include <httplib.h>

namespace sovaliko::cloud {

// The HTTP front: checks the publishable key, routes to auth, functions and tables, answers JSON.
class HttpService {
public:
    HttpService(const ServiceConfig& config, ConnectionPool& pool, SmsGateway& sms);
    ~HttpService();

    // Blocks until stop(); false when the address could not be bound.
    bool listen();
    void stop();

private:
    void routes();
    httplib::Server::Handler withKey(httplib::Server::Handler handler) const;

    ServiceConfig config_;
    ConnectionPool& pool_;
    FunctionHandlers functions_;
    RestHandlers rest_;
    std::unique_ptr<httplib::Server> server_;
    int listenSocket_ = -1;
};

} // namespace sovaliko::cloud
