/*
 * Keeps guarded pointers to the text fields of one form, validates them together and focuses the
 * first one that fails. validateOrBuzz adds the alert sound when a form fails or is already gone.
 */
#include "ui/kit/AppForm.h"

#include "ui/kit/AppTextField.h"
#include "ui/kit/Buzz.h"

#include <QLineEdit>

namespace sovaliko::ui {

AppForm::AppForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appForm"));
}

void AppForm::addField(AppTextField* field) {
    if (field) _fields << field;
}

QList<AppTextField*> AppForm::fields() const {
    QList<AppTextField*> live;
    // Fields already destroyed read as null through QPointer and are skipped.
    for (const auto& field : _fields)
        if (field) live << field.data();
    return live;
}

bool AppForm::validate() {
    AppTextField* firstFailed = nullptr;
    for (AppTextField* field : fields()) {
        if (!field->validate() && !firstFailed) firstFailed = field;
    }
    if (firstFailed) firstFailed->edit()->setFocus(Qt::OtherFocusReason);
    return firstFailed == nullptr;
}

bool validateOrBuzz(const QPointer<AppForm>& form) {
    const bool valid = form && form->validate();
    if (!valid) Buzz::error();
    return valid;
}

} // namespace sovaliko::ui
