#pragma once

#include <string>

namespace sovaliko::cloud {

// Where text messages go. The development gateway records them; a real one sends them.
class SmsGateway {
public:
    virtual ~SmsGateway() = default;
    virtual void send(const std::string& phone, const std::string& text) = 0;
};

} // namespace sovaliko::cloud
