/*
 * Writes each message as a phone and body row into sms_outbox rather than sending it.
 */
#include "DevSmsGateway.h"

namespace sovaliko::cloud {

void DevSmsGateway::send(const std::string& phone, const std::string& text) {
    auto connection = pool_.acquire();
    connection->exec("INSERT INTO sms_outbox (phone, body) VALUES ($1, $2)", {phone, text});
}

} // namespace sovaliko::cloud
