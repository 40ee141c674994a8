#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace sovaliko::ui {

class AppTextField;

// The pieces the sign-in, sign-up and recovery forms share, so that a PIN or a phone number is
// typed under the same rules on every screen.
class AccountForm {
public:
    // Digits only, at most `length` (PIN codes, SMS codes); `hidden` for a secret.
    static void digitsOnly(AppTextField* field, int length, bool hidden);
    // A phone number as typed: digits, "+" and spaces.
    static void phoneInput(AppTextField* field);
    // The red line under the fields that shows a refused request; hidden while empty.
    static QLabel* errorLine(const QString& objectName, QWidget* parent);
    static void showError(QLabel* line, const QString& message);
};

} // namespace sovaliko::ui
