#pragma once

#include <string>
#include <vector>

namespace sovaliko::cloud {

// Settings of `serve` and `admin`: flags first, then environment, then development defaults.
struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 54321;
    std::string database = "host=127.0.0.1 port=54329 dbname=sovaliko user=postgres";
    std::string publishableKey = "sovaliko-dev-key";
    int threads = 64;
    int poolSize = 16;
    bool quiet = false;

    // Consumes the flags it knows from args and returns the others in order.
    static ServiceConfig fromEnvironmentAndFlags(std::vector<std::string>& args);
};

} // namespace sovaliko::cloud
