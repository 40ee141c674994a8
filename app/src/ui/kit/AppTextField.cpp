/*
 * A labelled line edit with a message line under it, set up by kind: free text, hidden secret,
 * digits only, or grouped amount. For amounts, each user edit runs through _onEdited, which strips
 * non-digits, drops leading zeros, caps the length and regroups by threes with non-breaking
 * spaces; text() and amount() read back the bare digits. validate calls the installed validator,
 * and _showMessage shows the error or else the help text, restyling through dynamic properties.
 * Once an error shows, each edit revalidates, so the message follows the value.
 */
#include "ui/kit/AppTextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

constexpr QChar kNbsp(0x00A0);

// Only ASCII digits are kept, so grouping spaces and other characters vanish: "12 345" gives
// "12345".
QString digitsOf(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') digits += c;
    return digits;
}

void repolish(QWidget* widget) {
    // Unpolishing and polishing make the style sheet re-read the changed kitRole and error
    // properties.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

AppTextField::AppTextField(const QString& label, Kind kind, QWidget* parent) : QWidget(parent), _kind(kind) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    _label = new QLabel(label, this);
    _label->setProperty("kitRole", QStringLiteral("fieldLabel"));
    _label->setVisible(!label.isEmpty());
    column->addWidget(_label);

    _edit = new QLineEdit(this);
    _edit->setObjectName(QStringLiteral("fieldEdit"));
    _label->setBuddy(_edit);
    column->addWidget(_edit);

    _message = new QLabel(this);
    _message->setObjectName(QStringLiteral("fieldMessage"));
    _message->setWordWrap(true);
    _message->setVisible(false);
    column->addWidget(_message);

    switch (_kind) {
    case Kind::text:
        break;
    case Kind::secret:
        _edit->setEchoMode(QLineEdit::Password);
        break;
    case Kind::digits:
        _edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _edit));
        _edit->setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    case Kind::amount:
        // Typing is filtered and regrouped by hand (_onEdited): a validator would refuse the
        // grouping spaces that the field itself inserts.
        _edit->setInputMethodHints(Qt::ImhDigitsOnly);
        _edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    connect(_edit, &QLineEdit::textEdited, this, &AppTextField::_onEdited);
    // The signal carries text(), so amount fields report digits without grouping spaces.
    connect(_edit, &QLineEdit::textChanged, this, [this] { emit textChanged(text()); });
    connect(_edit, &QLineEdit::returnPressed, this, &AppTextField::submitted);
}

QString AppTextField::groupDigits(const QString& digits) {
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype fromRight = digits.size() - i;
        // A space goes before each digit whose position counted from the right is a multiple of
        // three. For example, "1234567" becomes 1 234 567, with the spaces before the 2 and the 5.
        if (i > 0 && fromRight % 3 == 0) grouped += kNbsp;
        grouped += digits[i];
    }
    return grouped;
}

QString AppTextField::text() const {
    return _kind == Kind::amount ? digitsOf(_edit->text()) : _edit->text();
}

void AppTextField::setText(const QString& value) {
    if (_kind == Kind::amount) {
        // Cutting to the maximum keeps the leftmost digits.
        QString digits = digitsOf(value).left(_maxDigits);
        // Leading zeros are dropped but a lone zero stays, so "007" shows as 7 and "0" as 0.
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        _edit->setText(groupDigits(digits));
    } else {
        _edit->setText(value);
    }
}

void AppTextField::setPlaceholder(const QString& value) {
    _edit->setPlaceholderText(value);
}

void AppTextField::setHelpText(const QString& value) {
    _help = value;
    _showMessage();
}

void AppTextField::setMaxLength(int length) {
    if (_kind == Kind::amount)
        _maxDigits = std::min(length, 15);
    else
        _edit->setMaxLength(length);
}

std::optional<qint64> AppTextField::amount() const {
    const QString digits = text();
    if (digits.isEmpty()) return std::nullopt;
    return digits.toLongLong();
}

void AppTextField::setAmount(std::optional<qint64> value) {
    // Negative and missing values both clear the field.
    setText(value && *value >= 0 ? QString::number(*value) : QString());
}

void AppTextField::_onEdited(const QString& raw) {
    if (_kind == Kind::amount) {
        // Keep the caret after the same number of digits it followed before regrouping.
        const int digitsBeforeCaret = static_cast<int>(digitsOf(raw.left(_edit->cursorPosition())).size());
        QString digits = digitsOf(raw).left(_maxDigits);
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        const QString grouped = groupDigits(digits);
        // The edit is rewritten only when grouping changed it, so an already grouped value keeps
        // the caret the user placed.
        if (grouped != raw) {
            _edit->setText(grouped);
            int seen = 0;
            int caret = 0;
            // The caret walks past digits, skipping spaces. Continuing the example, the grouped
            // text is "12 345": after two digits, one space and three more digits, the caret lands
            // at 6, at the end.
            while (caret < grouped.size() && seen < digitsBeforeCaret) {
                if (grouped[caret] != kNbsp) ++seen;
                ++caret;
            }
            _edit->setCursorPosition(caret);
        }
    }
    // Once a message is shown, it follows the value as it is corrected.
    if (!_error.isEmpty()) {
        if (_validator)
            validate();
        else
            clearError();
    }
}

bool AppTextField::validate() {
    // Without a validator every value passes and any earlier error is cleared.
    _error = _validator ? _validator(text()) : QString();
    _showMessage();
    return _error.isEmpty();
}

void AppTextField::setError(const QString& message) {
    _error = message;
    _showMessage();
}

void AppTextField::clearError() {
    _error.clear();
    _showMessage();
}

void AppTextField::_showMessage() {
    const bool failed = !_error.isEmpty();
    _message->setText(failed ? _error : _help);
    _message->setProperty("kitRole", failed ? QStringLiteral("fieldError") : QStringLiteral("fieldHelp"));
    // The line hides when there is neither an error nor help text.
    _message->setVisible(failed || !_help.isEmpty());
    repolish(_message);
    _edit->setProperty("error", failed);
    repolish(_edit);
}

} // namespace sovaliko::ui
