/*
 * Asks for a PIN on two pads in a stacked widget: the first keeps its code and switches to the
 * second, which accepts the dialog only when its code equals the first and then stores it as the
 * PIN. ask runs the dialog modally and returns that PIN, or none when cancelled.
 */
#include "ui/screens/auth/NewPinDialog.h"

#include "ui/kit/PinPad.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sovaliko::ui {

NewPinDialog::NewPinDialog(QWidget* parent) : AppDialog(QStringLiteral("Code PIN"), parent) {
    setObjectName(QStringLiteral("newPinDialog"));
    titleLabel()->hide(); // each pad carries its own title
    _steps = new QStackedWidget(this);
    // Pad callbacks hold a guarded pointer, so a callback arriving after the dialog is gone
    // answers false and does nothing.
    QPointer<NewPinDialog> self(this);
    _first = new PinPad(
        QStringLiteral("Nouveau code PIN"), QStringLiteral("4 chiffres"),
        [self](QString code) -> QCoro::Task<bool> {
            if (!self) co_return false;
            self->_firstCode = code;
            // Moved on after the pad has taken the answer.
            QTimer::singleShot(0, self, [self] {
                if (self) {
                    self->_steps->setCurrentWidget(self->_second);
                    self->_second->setFocus();
                }
            });
            co_return true;
        },
        QString(), _steps);
    _second = new PinPad(
        QStringLiteral("Confirme le code"), QString(),
        [self](QString code) -> QCoro::Task<bool> {
            if (!self) co_return false;
            // A mismatch answers false; _firstCode is kept, so only the confirmation is typed
            // again.
            if (code != self->_firstCode) co_return false;
            self->_pin = code;
            // Accepting is deferred in the same way, after the pad has taken the true answer.
            QTimer::singleShot(0, self, [self] {
                if (self) self->accept();
            });
            co_return true;
        },
        QStringLiteral("Les codes ne correspondent pas"), _steps);
    _steps->addWidget(_first);
    _steps->addWidget(_second);
    body()->addWidget(_steps);
    setStandardButtons(QDialogButtonBox::Cancel);
    _first->setFocus();
}

bool NewPinDialog::onConfirmation() const {
    return _steps->currentWidget() == _second;
}

std::optional<QString> NewPinDialog::ask(QWidget* parent) {
    NewPinDialog dialog(parent);
    // Cancel or closing the window gives none; _pin is set only after a matching confirmation.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.pin();
}

} // namespace sovaliko::ui
