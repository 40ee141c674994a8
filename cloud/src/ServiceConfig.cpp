/*
 * Builds a ServiceConfig from its defaults, then overwrites them with any non-empty environment
 * variables and then with command-line flags, so a flag wins over the environment.
 */
#include "ServiceConfig.h"

#include <cstdlib>
#include <stdexcept>

namespace sovaliko::cloud {

namespace {
void fromEnv(const char* name, std::string& target) {
    // An empty variable counts as unset.
    if (const char* value = std::getenv(name); value && *value) target = value;
}
void fromEnv(const char* name, int& target) {
    // std::stoi throws on a non-numeric value and ignores trailing text, so "80x" reads as 80.
    if (const char* value = std::getenv(name); value && *value) target = std::stoi(value);
}
} // namespace

ServiceConfig ServiceConfig::fromEnvironmentAndFlags(std::vector<std::string>& args) {
    ServiceConfig config;
    fromEnv("SOVALIKO_CLOUD_HOST", config.host);
    fromEnv("SOVALIKO_CLOUD_PORT", config.port);
    fromEnv("SOVALIKO_CLOUD_DB", config.database);
    fromEnv("SOVALIKO_CLOUD_KEY", config.publishableKey);
    fromEnv("SOVALIKO_CLOUD_THREADS", config.threads);
    fromEnv("SOVALIKO_CLOUD_POOL", config.poolSize);

    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps past the flag's value; a flag given last throws std::invalid_argument.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument("valeur manquante après " + arg);
            return args[++i];
        };
        if (arg == "--host")
            config.host = value();
        else if (arg == "--port")
            config.port = std::stoi(value());
        else if (arg == "--db")
            config.database = value();
        else if (arg == "--key")
            config.publishableKey = value();
        else if (arg == "--threads")
            config.threads = std::stoi(value());
        else if (arg == "--pool")
            config.poolSize = std::stoi(value());
        else if (arg == "--quiet")
            config.quiet = true;
        else
            rest.push_back(arg);
    }
    // args is replaced by the arguments no flag consumed, in their original order.
    args = rest;
    return config;
}

} // namespace sovaliko::cloud
