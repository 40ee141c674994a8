#pragma once

#include <QString>

namespace sovaliko::core {

// `byteCount` bytes from the operating system's cryptographically secure source, each written as
// two lower-case hexadecimal digits.
QString secureRandomHex(int byteCount);

} // namespace sovaliko::core
