/*
 * Runs the HTTP front end on cpp-httplib. It registers routes for health, token refresh, logout,
 * the named server functions and the table and RPC endpoints, and hands each call to
 * SessionAuthority, FunctionHandlers or RestHandlers on pooled connections. Every route except
 * /health is wrapped by withKey, which checks the apikey header before the inner handler runs.
 * Routes are registered in the constructor; listen then binds with custom socket options and a
 * larger backlog, and stop ends the serving loop. Errors become JSON bodies with a code and French
 * text, and unexpected exceptions reach one handler that answers 500.
 */
#include "HttpService.h"

#include "Crypto.h"
#include "FunctionError.h"
#include "PgError.h"
#include "SessionAuthority.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace sovaliko::cloud {

namespace {

using json = nlohmann::json;
const char* JsonType = "application/json; charset=utf-8";

// Matches the scheme case-insensitively and needs at least one character after it: "bearer abc"
// gives "abc", while a bare "Bearer " or any other scheme gives an empty token.
std::string bearerOf(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() > prefix.size() && strncasecmp(header.c_str(), prefix.c_str(), prefix.size()) == 0)
        return header.substr(prefix.size());
    return {};
}

// Keeps the query undecoded from the raw target: "/rest/v1/t?id=eq.1" yields "id=eq.1", and a
// target without "?" yields empty.
std::string rawQuery(const httplib::Request& req) {
    size_t mark = req.target.find('?');
    return mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
}

void functionFailure(httplib::Response& res, int status, const std::string& code,
                     const std::string& message) {
    res.status = status;
    res.set_content(json{{"error", message}, {"code", code}}.dump(), JsonType);
}

} // namespace

// The key is checked inside each handler, after httplib has read the body: refusing earlier would
// leave the body unread on a keep-alive connection and spoil the next request.
httplib::Server::Handler HttpService::withKey(httplib::Server::Handler handler) const {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
        // The comparison runs before the inner handler, so that handler never sees a request with
        // a wrong key; the 401 body carries code, message and error.
        if (!Crypto::constantTimeEquals(req.get_header_value("apikey"), config_.publishableKey)) {
            res.status = 401;
            res.set_content(json{{"code", "invalid_api_key"},
                                 {"message", "Clé d'API invalide."},
                                 {"error", "Clé d'API invalide."}}
                                .dump(),
                            JsonType);
            return;
        }
        handler(req, res);
    };
}

HttpService::HttpService(const ServiceConfig& config, ConnectionPool& pool, SmsGateway& sms)
    : config_(config), pool_(pool), functions_(pool, sms), rest_(pool),
      server_(std::make_unique<httplib::Server>()) {
    routes();
}

// Defined here, where httplib::Server is a complete type, so the unique_ptr can destroy it.
HttpService::~HttpService() = default;

void HttpService::routes() {
    auto& server = *server_;
    // Without TCP_NODELAY a keep-alive answer waits for the peer's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // A connection serves up to 1000 requests and closes after 10 idle seconds; bodies are capped
    // at 16 MiB.
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(10);
    server.set_payload_max_length(16 * 1024 * 1024);
    const int threads = config_.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };

    if (!config_.quiet) {
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // Paths only: bodies and headers carry PINs and tokens.
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }

    // Anything a handler lets escape, such as the runtime_error when sign-up finds no free
    // workspace code, is logged with its what() text and answered with a generic 500.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "internal error: %s\n", what.c_str());
        res.status = 500;
        res.set_content(json{{"code", "error"},
                             {"error", "Erreur du serveur : réessaie."},
                             {"message", "Erreur du serveur : réessaie."}}
                            .dump(),
                        JsonType);
    });

    // Not wrapped by withKey, so probes need no key.
    server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"ok\":true}", JsonType);
    });

    server.Post(
        "/auth/v1/token", withKey([this](const httplib::Request& req, httplib::Response& res) {
            auto refuse = [&](const std::string& code, const std::string& message) {
                res.status = 400;
                res.set_content(
                    json{
                        {"code", code}, {"error", code}, {"message", message}, {"error_description", message}}
                        .dump(),
                    JsonType);
            };
            // grant_type comes from the request parameters, and only refresh_token is served.
            if (req.get_param_value("grant_type") != "refresh_token")
                return refuse("unsupported_grant_type", "Seul grant_type=refresh_token est accepté.");
            // Parsing without exceptions yields a discarded value on bad JSON, which fails
            // is_object and becomes invalid_request.
            json body = json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("refresh_token") || !body["refresh_token"].is_string())
                return refuse("invalid_request", "refresh_token manquant.");
            auto db = pool_.acquire();
            auto answer = SessionAuthority::refresh(*db, body["refresh_token"].get<std::string>());
            if (!answer) return refuse("invalid_grant", "Session invalide : reconnecte-toi.");
            res.set_content(answer->dump(), JsonType);
        }));

    server.Post(
        "/auth/v1/logout", withKey([this](const httplib::Request& req, httplib::Response& res) {
            auto db = pool_.acquire();
            auto auth = SessionAuthority::authenticate(*db, bearerOf(req));
            // Logout needs a live session; a revoked device and an expired session both get 401,
            // and success answers 204 with no body.
            if (auth.status != SessionAuthority::Status::Live) {
                res.status = 401;
                res.set_content(
                    json{{"code", "unauthorized"}, {"message", "Session expirée : reconnecte-toi."}}.dump(),
                    JsonType);
                return;
            }
            SessionAuthority::revokeSession(*db, auth.caller.sessionId);
            res.status = 204;
        }));

    server.Post(
        R"(/functions/v1/([a-z0-9-]+))", withKey([this](const httplib::Request& req, httplib::Response& res) {
            FunctionHandlers::Request call;
            // The regex admits only lower-case letters, digits and hyphens; any name outside the
            // known set reaches the 404 in FunctionHandlers::call.
            call.name = req.matches[1];
            call.bearer = bearerOf(req);
            // Braced in the field order of DeviceInfo: platform, build, version.
            call.device = {req.get_header_value("x-app-platform"), req.get_header_value("x-app-build"),
                           req.get_header_value("x-app-version")};
            // An empty body counts as {}; any other unparsable body is marked discarded and
            // refused inside the try.
            call.body = json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
            try {
                if (call.body.is_discarded())
                    throw FunctionError(400, "invalid_request", "Requête invalide.");
                res.set_content(functions_.call(call).dump(), JsonType);
            } catch (const FunctionError& e) {
                functionFailure(res, e.status(), e.code(), e.what());
            } catch (const PgError& e) {
                // Database errors are logged with their SQLSTATE but answered with generic text;
                // other exception types leave this lambda for the server's exception handler.
                std::fprintf(stderr, "function %s: database error %s: %s\n", call.name.c_str(),
                             e.sqlState().c_str(), e.what());
                functionFailure(res, 500, "error", "Erreur du serveur : réessaie.");
            }
        }));

    // Factories that bind the HTTP method into one handler per verb; matches[1] is the table or
    // function name from the route regex.
    auto tableHandler = [this](const std::string& method) {
        return [this, method](const httplib::Request& req, httplib::Response& res) {
            RestHandlers::Request call{method,   req.matches[1], rawQuery(req),
                                       req.body, bearerOf(req),  req.get_header_value("Prefer")};
            auto answer = rest_.table(call);
            res.status = answer.status;
            // Content-Range and a body are set only when RestHandlers supplied them, so an empty
            // body goes out with no content type.
            if (!answer.contentRange.empty()) res.set_header("Content-Range", answer.contentRange);
            if (!answer.body.empty()) res.set_content(answer.body, JsonType);
        };
    };
    auto rpcHandler = [this](const std::string& method) {
        return [this, method](const httplib::Request& req, httplib::Response& res) {
            RestHandlers::Request call{method,   req.matches[1], rawQuery(req),
                                       req.body, bearerOf(req),  req.get_header_value("Prefer")};
            auto answer = rest_.rpc(call);
            res.status = answer.status;
            if (!answer.body.empty()) res.set_content(answer.body, JsonType);
        };
    };
    server.Post(R"(/rest/v1/rpc/([A-Za-z0-9_]+))", withKey(rpcHandler("POST")));
    server.Get(R"(/rest/v1/rpc/([A-Za-z0-9_]+))", withKey(rpcHandler("GET")));
    server.Get(R"(/rest/v1/([A-Za-z0-9_]+))", withKey(tableHandler("GET")));
    server.Post(R"(/rest/v1/([A-Za-z0-9_]+))", withKey(tableHandler("POST")));
    server.Patch(R"(/rest/v1/([A-Za-z0-9_]+))", withKey(tableHandler("PATCH")));
    server.Delete(R"(/rest/v1/([A-Za-z0-9_]+))", withKey(tableHandler("DELETE")));
    server.Put(R"(/rest/v1/([A-Za-z0-9_]+))", withKey(tableHandler("PUT")));
}

bool HttpService::listen() {
    // Replacing the socket options drops httplib's own, so address reuse is set again here.
    server_->set_socket_options([this](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listenSocket_ = sock;
    });
    if (!server_->bind_to_port(config_.host, config_.port)) return false;
    // httplib listens with a backlog of 5: fifty devices connecting at once would see dropped SYNs
    // and one-second retries. Listening again on the socket only enlarges its queue.
    if (listenSocket_ >= 0) ::listen(listenSocket_, 1024);
    return server_->listen_after_bind();
}

void HttpService::stop() {
    // Makes the blocking listen_after_bind return.
    server_->stop();
}

} // namespace sovaliko::cloud
