#pragma once

#include "ui/kit/AppDialog.h"

#include <optional>

namespace sovaliko::ui {

class AppTextField;

// Asks for the 6-digit code sent by SMS to a (masked) number. Closes with the code, or with
// nothing when cancelled. Not dismissed by a click outside.
class OtpDialog : public AppDialog {
    Q_OBJECT

public:
    OtpDialog(const QString& maskedPhone, const std::optional<QString>& error, QWidget* parent = nullptr);

    static std::optional<QString> ask(QWidget* parent, const QString& maskedPhone,
                                      const std::optional<QString>& error);

    AppTextField* codeField() const { return _code; }
    QPushButton* validateButton() const { return _validate; }

private:
    AppTextField* _code;
    QPushButton* _validate;
};

} // namespace sovaliko::ui
