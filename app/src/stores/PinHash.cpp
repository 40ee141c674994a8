/*
 * Builds PIN hashes and new salts as ASCII-only text: hexadecimal digests for hashes and URL-safe
 * Base64 for salts.
 */
#include "stores/PinHash.h"

#include "core/SecureRandom.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace sovaliko::stores {

QString hashPin(const QString& pin, const QString& salt) {
    const QByteArray digest =
        QCryptographicHash::hash((salt + QStringLiteral(":") + pin).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

QString newPinSalt() {
    // The random hex text is turned back into raw bytes, so Base64 encodes the bytes themselves
    // rather than their hex spelling.
    const QByteArray bytes = QByteArray::fromHex(core::secureRandomHex(16).toLatin1());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace sovaliko::stores
