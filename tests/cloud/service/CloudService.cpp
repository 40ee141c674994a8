/*
 * Test harness for the cloud service. A process-wide CloudService starts the service and its
 * PostgreSQL through the cloud-dev script, on free loopback ports and in a temporary directory; it
 * also runs the admin command and psql against that database and stops everything. Api is an HTTP
 * client on the service port that adds the key and app headers to each request and parses replies
 * as JSON. Helpers create unique logins, sign in, make workspaces and build fixed ids. start()
 * must run first, because Api, admin and sql read the ports and binary it sets.
 */
#include "CloudService.h"

#include "Crypto.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace sovaliko::cloud::test {

namespace {

// Binding to port 0 on loopback lets the kernel choose a free port. The number is read back and
// the socket closed, so the service can bind that port itself.
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

// Wraps text in single quotes for sh. Each inner quote becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A variable that is unset and one that is set but empty both give the fallback.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

} // namespace

// One service per test process, built on first use; C++ makes that first construction thread-safe.
CloudService& CloudService::instance() {
    static CloudService service;
    return service;
}

// Returns the command's standard output, with exitCode set to its exit status, or -1 when it did
// not exit normally (for example, killed by a signal). A failing popen throws.
std::string CloudService::run(const std::string& command, int& exitCode) const {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed");
    std::array<char, 4096> buffer{};
    size_t n;
    // Reading continues until fread returns 0, so output of any length is gathered in 4096-byte
    // pieces.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

void CloudService::start() {
    // A second call returns at once.
    if (started_) return;
    // An environment variable can replace the compiled-in source directory, but the service binary
    // has no default and must be given.
    const std::string source = envOr("SOVALIKO_SOURCE_DIR", SOVALIKO_TEST_SOURCE_DIR);
    bin_ = envOr("SOVALIKO_CLOUD_BIN", "");
    if (bin_.empty()) throw std::runtime_error("SOVALIKO_CLOUD_BIN is not set");
    script_ = source + "/scripts/cloud-dev";
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/sovaliko-cloud-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    // Two ports are needed: one for the HTTP service and one for PostgreSQL.
    port_ = freePort();
    pgPort_ = freePort();
    int exitCode = 0;
    // Settings reach the script as environment assignments ahead of the command. Paths are quoted,
    // while numbers and the key are not. 2>&1 folds errors into the output that is kept for the
    // failure message.
    std::string output = run(
        "SOVALIKO_CLOUD_DEV_DIR=" + shellQuote(dir_) + " SOVALIKO_CLOUD_PORT=" + std::to_string(port_) +
            " SOVALIKO_CLOUD_PG_PORT=" + std::to_string(pgPort_) + " SOVALIKO_CLOUD_BIN=" + shellQuote(bin_) +
            " SOVALIKO_CLOUD_KEY=" + key_ + " " + shellQuote(script_) + " start 2>&1",
        exitCode);
    // Marked started even on failure, so that the teardown stops whatever did start.
    started_ = true;
    if (exitCode != 0) throw std::runtime_error("cloud-dev start failed:\n" + output);
}

// Stops the service using the same directory and port, then deletes the directory. Exit codes are
// not checked, so a failed stop does not prevent the removal.
void CloudService::stop() {
    if (!started_) return;
    int exitCode = 0;
    run("SOVALIKO_CLOUD_DEV_DIR=" + shellQuote(dir_) + " SOVALIKO_CLOUD_PORT=" + std::to_string(port_) + " " +
            shellQuote(script_) + " stop >/dev/null 2>&1",
        exitCode);
    run("rm -rf " + shellQuote(dir_), exitCode);
    started_ = false;
}

std::string CloudService::databaseString() const {
    // A libpq key=value connection string for the test database on the chosen PostgreSQL port.
    return "host=127.0.0.1 port=" + std::to_string(pgPort_) + " dbname=sovaliko user=postgres";
}

// The arguments go to the shell unquoted, so callers quote their own values, as the
// workspace-create calls do. A wrong exit code is a non-fatal test failure, and the output is
// returned either way.
std::string CloudService::admin(const std::string& arguments, int expectedExit) const {
    int exitCode = 0;
    std::string output =
        run(shellQuote(bin_) + " --db " + shellQuote(databaseString()) + " admin " + arguments + " 2>&1",
            exitCode);
    EXPECT_EQ(exitCode, expectedExit) << "admin " << arguments << ":\n" << output;
    return output;
}

std::string CloudService::sql(const std::string& query) const {
    int exitCode = 0;
    std::string output =
        run("/usr/lib/postgresql/15/bin/psql -X -q -tA -F '\t' -h 127.0.0.1 -p " + std::to_string(pgPort_) +
                " -U postgres -d sovaliko -c " + shellQuote(query) + " 2>&1",
            exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    // Trailing newlines are stripped so that a single value, such as a count of "0", compares
    // directly.
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// Takes the latest SMS listed for the phone and returns the first run of six digits in its text. A
// line that does not parse to an object, or text with no such run, gives empty text.
std::string CloudService::lastCode(const std::string& normalPhone) const {
    std::string line = admin("sms --json --limit 1 --phone " + normalPhone);
    // Only the first line is parsed. With exceptions off, bad JSON yields a discarded value, which
    // is not an object.
    json message = json::parse(line.substr(0, line.find('\n')), nullptr, false);
    if (!message.is_object()) return {};
    std::smatch match;
    std::string text = message["text"];
    if (!std::regex_search(text, match, std::regex("(\\d{6})"))) return {};
    return match[1];
}

std::string Reply::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// Keep-alive reuses one connection across calls, no-delay avoids batching small requests, and each
// read waits up to 30 s.
Api::Api() : client_("127.0.0.1", CloudService::instance().port()) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    client_.set_read_timeout(30, 0);
}

// Every request carries the API key and a Bearer token (the key itself when no bearer is given),
// plus fixed platform, build and version headers. Prefer is added only when asked for.
httplib::Headers Api::headers(const std::string& bearer, const std::string& prefer) const {
    const auto& service = CloudService::instance();
    httplib::Headers h{{"apikey", service.key()},
                       {"Authorization", "Bearer " + (bearer.empty() ? service.key() : bearer)},
                       {"x-app-platform", "windows"},
                       {"x-app-build", "462690"},
                       {"x-app-version", "1.0.0"}};
    if (!prefer.empty()) h.emplace("Prefer", prefer);
    return h;
}

Reply Api::raw(const std::string& method, const std::string& path, const std::string& body,
               const httplib::Headers& headers) {
    // The result starts as an Unknown error, so a method not listed below ends in the no-answer
    // failure.
    httplib::Result result{nullptr, httplib::Error::Unknown};
    if (method == "GET")
        result = client_.Get(path, headers);
    else if (method == "POST")
        result = client_.Post(path, headers, body, "application/json");
    else if (method == "PATCH")
        result = client_.Patch(path, headers, body, "application/json");
    else if (method == "DELETE")
        result = client_.Delete(path, headers, body, "application/json");
    Reply reply;
    // When there is no HTTP answer, a non-fatal failure is recorded and a Reply with default
    // fields is returned.
    if (!result) {
        ADD_FAILURE() << method << " " << path << ": no answer (" << httplib::to_string(result.error())
                      << ")";
        return reply;
    }
    reply.status = result->status;
    reply.raw = result->body;
    reply.headers = result->headers;
    // The body is parsed without exceptions: one that is not JSON, such as the empty body of a
    // 204, becomes a discarded value, while raw keeps the text.
    reply.body = json::parse(result->body, nullptr, false);
    return reply;
}

Reply Api::call(const std::string& function, const json& body, const std::string& bearer) {
    return raw("POST", "/functions/v1/" + function, body.dump(), headers(bearer));
}

Reply Api::get(const std::string& path, const std::string& bearer) {
    return raw("GET", path, {}, headers(bearer));
}

Reply Api::post(const std::string& path, const std::string& body, const std::string& bearer,
                const std::string& prefer) {
    return raw("POST", path, body, headers(bearer, prefer));
}

Reply Api::patch(const std::string& path, const std::string& body, const std::string& bearer,
                 const std::string& prefer) {
    return raw("PATCH", path, body, headers(bearer, prefer));
}

std::string uniqueLogin(const std::string& stem) {
    // A per-process counter and a random tag drawn once make each login distinct, for example
    // "admin.k7qzm1" followed by "admin.k7qzm2". The counter is atomic so threads can call this
    // too.
    static std::atomic<int> counter{0};
    static const std::string run = Crypto::randomFrom("abcdefghijkmnpqrstuvwxyz23456789", 5);
    return stem + "." + run + std::to_string(++counter);
}

// The refreshToken from login-by-code is exchanged at once, so the session holds a fresh access
// and refresh pair and the original token is spent. A non-200 sign-in records a failure and
// returns an empty session.
SignedIn signIn(Api& api, const std::string& login, const std::string& pin) {
    SignedIn session;
    auto reply = api.call("login-by-code", {{"login", login}, {"pin", pin}});
    EXPECT_EQ(reply.status, 200) << reply.raw;
    if (reply.status != 200) return session;
    session.login = login;
    session.pin = pin;
    session.workspaceId = reply.body["workspace"]["workspaceId"];
    session.staffId = reply.body["staff"]["id"];
    session.deviceToken = reply.body["deviceToken"];
    auto token = api.post("/auth/v1/token?grant_type=refresh_token",
                          json{{"refresh_token", reply.body["refreshToken"]}}.dump(), {});
    EXPECT_EQ(token.status, 200) << token.raw;
    session.accessToken = token.body["access_token"];
    session.refreshToken = token.body["refresh_token"];
    return session;
}

// Creates a workspace through signup-start with a fresh login and PIN 2468, then signs in with
// them.
SignedIn newWorkspace(Api& api, const std::string& stem) {
    std::string login = uniqueLogin(stem);
    auto reply = api.call("signup-start", {{"login", login},
                                           {"maquisName", "Maquis " + login},
                                           {"managerName", "Gérant " + stem},
                                           {"pin", "2468"}});
    EXPECT_EQ(reply.status, 200) << reply.raw;
    return signIn(api, login, "2468");
}

std::string pinHash(const std::string& pin, const std::string& salt) {
    return Crypto::hashPin(pin, salt);
}

// The salt fills the first group, the upper 16 bits of n the second, and n again the last; for
// example, uuidFor(1, 2) is "00000002-0000-4000-8000-000000000001". The leading 4 and 8 of the
// middle groups sit at the UUID version and variant positions.
std::string uuidFor(int n, int salt) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012x", static_cast<unsigned>(salt),
                  static_cast<unsigned>(n >> 16) & 0xffff, 0, 0, static_cast<unsigned>(n));
    return text;
}

} // namespace sovaliko::cloud::test
