#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace sovaliko::cloud::test {

using json = nlohmann::json;

// A PostgreSQL cluster and the real sovaliko-cloud binary on free loopback ports, for the whole
// test program; torn down at exit.
class CloudService {
public:
    static CloudService& instance();
    void start();
    void stop();

    int port() const { return port_; }
    const std::string& key() const { return key_; }
    std::string databaseString() const;
    // Runs `sovaliko-cloud admin …`; returns its standard output, fails the test on a non-zero exit.
    std::string admin(const std::string& arguments, int expectedExit = 0) const;
    // Rows of an ad-hoc SQL query through psql (tab separated), to check what the service stored.
    std::string sql(const std::string& query) const;
    // The last code texted to a phone (normal form) by the development gateway.
    std::string lastCode(const std::string& normalPhone) const;

private:
    std::string run(const std::string& command, int& exitCode) const;
    std::string dir_;
    std::string bin_;
    std::string script_;
    int port_ = 0;
    int pgPort_ = 0;
    std::string key_ = "test-publishable-key";
    bool started_ = false;
};

struct Reply {
    int status = 0;
    json body;
    std::string raw;
    std::string header(const std::string& name) const;
    httplib::Headers headers;
};

// A device-like HTTP client with keep-alive.
class Api {
public:
    Api();
    Reply call(const std::string& function, const json& body, const std::string& bearer = {});
    Reply get(const std::string& path, const std::string& bearer);
    Reply post(const std::string& path, const std::string& body, const std::string& bearer,
               const std::string& prefer = {});
    Reply patch(const std::string& path, const std::string& body, const std::string& bearer,
                const std::string& prefer = {});
    Reply raw(const std::string& method, const std::string& path, const std::string& body,
              const httplib::Headers& headers);
    httplib::Headers headers(const std::string& bearer, const std::string& prefer = {}) const;

private:
    httplib::Client client_;
};

// A workspace made through signup-start, with its manager signed in and holding an access token.
struct SignedIn {
    std::string workspaceId;
    std::string staffId;
    std::string login;
    std::string pin;
    std::string deviceToken;
    std::string refreshToken;
    std::string accessToken;
};

std::string uniqueLogin(const std::string& stem);
SignedIn newWorkspace(Api& api, const std::string& stem = "gerant");
// login-by-code then the refresh exchange, as the device does.
SignedIn signIn(Api& api, const std::string& login, const std::string& pin);
std::string pinHash(const std::string& pin, const std::string& salt);
std::string uuidFor(int n, int salt = 0);

} // namespace sovaliko::cloud::test
