#pragma once

#include "ConnectionPool.h"
#include "SmsGateway.h"

namespace sovaliko::cloud {

// Records each message in sms_outbox, where `admin sms` and the tests read it.
class DevSmsGateway : public SmsGateway {
public:
    explicit DevSmsGateway(ConnectionPool& pool) : pool_(pool) {}
    void send(const std::string& phone, const std::string& text) override;

private:
    ConnectionPool& pool_;
};

} // namespace sovaliko::cloud
