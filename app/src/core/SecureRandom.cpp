/*
 * Builds a random lower-case hexadecimal string, two digits per byte, from Qt's system generator.
 */
#include "core/SecureRandom.h"

#include <QRandomGenerator>

namespace sovaliko::core {

QString secureRandomHex(int byteCount) {
    static const char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(byteCount * 2);
    // QRandomGenerator::system() reads the kernel's CSPRNG (getrandom / BCryptGenRandom).
    QRandomGenerator* source = QRandomGenerator::system();
    for (int i = 0; i < byteCount; ++i) {
        // bounded(256u) yields 0 to 255; the high nibble is written first, so 0x3a gives "3a". A
        // byteCount of 0 returns an empty string.
        const quint32 byte = source->bounded(256u);
        out += QLatin1Char(digits[byte >> 4]);
        out += QLatin1Char(digits[byte & 0xF]);
    }
    return out;
}

} // namespace sovaliko::core
