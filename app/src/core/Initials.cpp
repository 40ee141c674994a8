#include "core/Initials.h"

#include <QStringList>

namespace sovaliko::core {

namespace {

// The first code point of `word`, whole: a letter outside the basic plane is two UTF-16 units.
QString firstCodePoint(const QString& word) {
    if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate()) return word.left(2);
    return word.left(1);
}

} // namespace

QString initials(const QString& name) {
    // Split on any white space (QChar::isSpace covers U+00A0 and the other Unicode spaces).
    QStringList words;
    QString current;
    for (const QChar c : name) {
        if (c.isSpace()) {
            if (!current.isEmpty()) words << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) words << current;
    if (words.isEmpty()) return QStringLiteral("?");

    QString out;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        out += firstCodePoint(words.at(i)).toUpper();
    return out;
}

} // namespace sovaliko::core
