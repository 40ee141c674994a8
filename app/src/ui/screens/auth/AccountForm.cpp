/*
 * Static helpers that apply the shared input rules and the shared error-line behaviour to the auth
 * forms' fields.
 */
#include "ui/screens/auth/AccountForm.h"

#include "ui/kit/AppTextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace sovaliko::ui {

void AccountForm::digitsOnly(AppTextField* field, int length, bool hidden) {
    // For length 6 the pattern is [0-9]{0,6}. Empty and partial input pass, so only non-digits and
    // extra digits are refused. The validator is parented to the line edit and is deleted with it.
    field->edit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)), field->edit()));
    // ImhHiddenText is only a hint to the input method; it does not mask the field's text.
    field->edit()->setInputMethodHints(hidden ? Qt::ImhDigitsOnly | Qt::ImhHiddenText : Qt::ImhDigitsOnly);
    field->setMaxLength(length);
}

void AccountForm::phoneInput(AppTextField* field) {
    field->edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+ ]*")), field->edit()));
    field->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
}

QLabel* AccountForm::errorLine(const QString& objectName, QWidget* parent) {
    auto* line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setProperty("kitRole", QStringLiteral("fieldError"));
    line->setWordWrap(true);
    line->hide();
    return line;
}

void AccountForm::showError(QLabel* line, const QString& message) {
    line->setText(message);
    // An empty message hides the line, which is how the forms clear an error.
    line->setVisible(!message.isEmpty());
}

} // namespace sovaliko::ui
