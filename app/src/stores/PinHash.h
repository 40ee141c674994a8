#pragma once

#include <QString>

namespace sovaliko::stores {

// Salted hash of a 4-digit PIN: lower-case hexadecimal SHA-256 of salt + ":" + PIN. The device
// never checks a PIN; it only computes the hash it sends to the cloud when a PIN is set.
QString hashPin(const QString& pin, const QString& salt);

// A fresh salt: 16 bytes from the system's secure random source in URL-safe Base64 with
// padding (24 characters, ending in "==").
QString newPinSalt();

} // namespace sovaliko::stores
