/*
 * Declares the dispatcher for the named server functions: call picks one private handler by the
 * Request name, and the handlers share requireSession for bearer checks and signInAnswer for
 * issuing tokens.
 */
#pragma once

#include "Caller.h"
#include "ConnectionPool.h"
#include "OneTimeCodes.h"
#include "SessionAuthority.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sovaliko::cloud {

// The server functions under /functions/v1. Each answers a JSON object or throws FunctionError.
class FunctionHandlers {
public:
    // One call as HttpService builds it: the name from the URL, the parsed JSON body, the bearer
    // token or empty, and the app headers.
    struct Request {
        std::string name;
        nlohmann::json body;
        std::string bearer;
        SessionAuthority::DeviceInfo device;
    };

    // codes_ gets the same pool and SMS gateway as the handlers.
    FunctionHandlers(ConnectionPool& pool, SmsGateway& sms) : pool_(pool), codes_(pool, sms) {}

    nlohmann::json call(const Request& request);

private:
    nlohmann::json loginByCode(const Request& request);
    nlohmann::json pinResetStart(const Request& request);
    nlohmann::json pinResetConfirm(const Request& request);
    nlohmann::json checkLogin(const Request& request);
    nlohmann::json deviceStaff(const Request& request);
    nlohmann::json deviceUnlink(const Request& request);
    nlohmann::json phoneOtpStart(const Request& request);
    nlohmann::json recoveryPhoneSet(const Request& request);
    nlohmann::json workspaceStatus(const Request& request);
    nlohmann::json signupStart(const Request& request);

    Caller requireSession(const Request& request);
    nlohmann::json signInAnswer(PgConnection& db, const std::string& workspaceId, const std::string& staffId,
                                const std::string& login, const Request& request);

    ConnectionPool& pool_;
    OneTimeCodes codes_;
};

} // namespace sovaliko::cloud
