/*
 * Turns the host's raw arguments into the text list passed to the application library. Each
 * argument is converted separately, so one invalid argument becomes an empty text and the others
 * keep their positions.
 */
#include "HostArguments.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace sovaliko::desktop {

QStringList HostArguments::fromArgv(int argc, const char* const* argv) {
    QStringList out;
    for (int i = 1; i < argc; ++i) {
        // Each argument gets a fresh stateless decoder, so an error in one argument cannot carry
        // over into the next.
        QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decode(QByteArrayView(argv[i]));
        out << (decode.hasError() ? QString() : text);
    }
    return out;
}

QStringList HostArguments::fromUtf16(const QStringList& arguments) {
    QStringList out;
    for (const QString& argument : arguments) {
        QStringEncoder encode(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const QByteArray bytes = encode(argument);
        out << (encode.hasError() ? QString() : QString::fromUtf8(bytes));
    }
    return out;
}

} // namespace sovaliko::desktop
