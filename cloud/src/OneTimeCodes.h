#pragma once

#include "ConnectionPool.h"
#include "SmsGateway.h"

#include <string>

namespace sovaliko::cloud {

// Six-digit codes sent by SMS: valid ten minutes, five tries, stored only as salted digests.
class OneTimeCodes {
public:
    static constexpr int ValidMinutes = 10;
    static constexpr int MaxTries = 5;
    static constexpr int MaxPerHour = 5;

    OneTimeCodes(ConnectionPool& pool, SmsGateway& sms) : pool_(pool), sms_(sms) {}

    // Sends a new code for (purpose, target) to phone; the previous unused one stops working.
    void issue(const std::string& purpose, const std::string& target, const std::string& phone);
    // Consumes the current code when it matches; throws FunctionError (wrong_otp, otp_expired, locked).
    void verify(const std::string& purpose, const std::string& target, const std::string& code);

private:
    ConnectionPool& pool_;
    SmsGateway& sms_;
};

} // namespace sovaliko::cloud
