/*
 * Shows a modal dialog that asks for an SMS code. It has a line with the masked number, a digits
 * field capped at six characters that can show an error from an earlier attempt, and Cancel and
 * Valider buttons. Valider is enabled only while exactly six characters are in the field.
 * Submitting from the field also accepts only at six characters. ask() runs the dialog and returns
 * the code, or nothing.
 */
#include "ui/screens/auth/OtpDialog.h"

#include "ui/kit/AppTextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

OtpDialog::OtpDialog(const QString& maskedPhone, const std::optional<QString>& error, QWidget* parent)
    : AppDialog(QStringLiteral("Vérifie ton numéro"), parent) {
    setObjectName(QStringLiteral("otpDialog"));
    auto* line = new QLabel(QStringLiteral("On t'a envoyé un code par SMS au %1.").arg(maskedPhone), this);
    line->setWordWrap(true);
    body()->addWidget(line);
    _code = new AppTextField(QStringLiteral("Code à 6 chiffres"), AppTextField::Kind::digits, this);
    _code->setMaxLength(6);
    // An error from the caller's previous attempt, such as a wrong code, is shown on the field as
    // soon as the dialog opens.
    if (error) _code->setError(*error);
    body()->addWidget(_code);
    setStandardButtons(QDialogButtonBox::Cancel);
    _validate = buttons()->addButton(QStringLiteral("Valider"), QDialogButtonBox::AcceptRole);
    _validate->setEnabled(false);
    connect(_code, &AppTextField::textChanged, this,
            [this] { _validate->setEnabled(_code->text().size() == 6); });
    connect(_code, &AppTextField::submitted, this, [this] {
        if (_code->text().size() == 6) accept();
    });
    // Focus goes to the inner line edit so the user can type without clicking.
    _code->edit()->setFocus();
}

std::optional<QString> OtpDialog::ask(QWidget* parent, const QString& maskedPhone,
                                      const std::optional<QString>& error) {
    OtpDialog dialog(maskedPhone, error, parent);
    // The length is checked again, so an accepted dialog with fewer than six characters still
    // gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.codeField()->text().size() != 6) return std::nullopt;
    return dialog.codeField()->text();
}

} // namespace sovaliko::ui
