/*
 * Implements the identifier rules in three stages: normalize trims and lower-cases, validate
 * checks the normalized text and returns a French message or none, and filterInput with install
 * keep what is typed inside the allowed alphabet and length while editing. Because validate
 * normalizes first, an identifier typed with capitals or stray spaces still passes.
 */
#include "ui/screens/auth/LoginFormat.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace sovaliko::ui {

const QString& LoginFormat::pattern() {
    static const QString p = QStringLiteral("^[a-z0-9][a-z0-9._-]{2,29}$");
    return p;
}

QString LoginFormat::normalize(const QString& text) {
    return text.trimmed().toLower();
}

std::optional<QString> LoginFormat::validate(const QString& text) {
    static const QRegularExpression re(pattern());
    const QString login = normalize(text);
    // Checks run in order, so "ab" gets "3 caractères minimum" rather than the pattern message.
    if (login.isEmpty()) return QStringLiteral("Champ requis");
    if (login.size() < 3) return QStringLiteral("3 caractères minimum");
    if (!re.match(login).hasMatch())
        return QStringLiteral(
            "Lettres, chiffres, « . », « _ » ou « - » (commence par une lettre ou un chiffre)");
    return std::nullopt;
}

QString LoginFormat::filterInput(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
        if (allowed) kept.append(ch);
    }
    // Cut after filtering, then lower-cased: "Awa Koffi!" gives "awakoffi".
    return kept.left(maxLength).toLower();
}

void LoginFormat::install(QLineEdit* edit) {
    edit->setMaxLength(maxLength);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString filtered = filterInput(text);
        // Unchanged text is left alone so the cursor is not moved by setText.
        if (filtered == text) return;
        // Characters refused before the cursor move it back by as many.
        const int cursor = edit->cursorPosition();
        // "ab c" with the cursor after the space: "ab " filters to "ab", so the cursor lands at 2,
        // before "c".
        const int dropped = filterInput(text.left(cursor)).size();
        edit->setText(filtered);
        edit->setCursorPosition(std::min(dropped, static_cast<int>(filtered.size())));
    });
}

} // namespace sovaliko::ui
