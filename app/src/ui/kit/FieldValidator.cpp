/*
 * Each factory captures its settings by value in a lambda that answers the message on refusal and
 * an empty text on acceptance; all() chains such lambdas.
 */
#include "ui/kit/FieldValidator.h"

#include <QList>

namespace sovaliko::ui::validators {

FieldValidator required(const QString& message) {
    return [message](const QString& text) { return text.trimmed().isEmpty() ? message : QString(); };
}

FieldValidator minLength(int minimum, const QString& message) {
    return [minimum, message](const QString& text) {
        const QString value = text.trimmed();
        // size() counts UTF-16 code units of the trimmed text: with minimum 3, " ab " fails and
        // "abc" passes.
        return !value.isEmpty() && value.size() < minimum ? message : QString();
    };
}

FieldValidator exactDigits(int count, const QString& message) {
    return [count, message](const QString& text) {
        // The text is not trimmed here, so " 1234" fails exactDigits(4, …).
        if (text.size() != count) return message;
        for (QChar c : text)
            if (c < u'0' || c > u'9') return message;
        return QString();
    };
}

FieldValidator all(std::initializer_list<FieldValidator> list) {
    QList<FieldValidator> chain(list);
    return [chain](const QString& text) {
        for (const FieldValidator& validator : chain) {
            // An empty std::function in the list is skipped rather than called.
            if (!validator) continue;
            const QString message = validator(text);
            if (!message.isEmpty()) return message;
        }
        return QString();
    };
}

} // namespace sovaliko::ui::validators
