#pragma once

#include <QString>

namespace sovaliko::cloud {

// Where the PIN reset code was sent and for how long it is valid.
struct PinResetInfo {
    QString maskedPhone;
    QString managerName;
    int validMinutes = 0;
};

} // namespace sovaliko::cloud
