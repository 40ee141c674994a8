#pragma once

#include "ui/kit/AppDialog.h"

#include <optional>

class QStackedWidget;

namespace sovaliko::ui {

class PinPad;

// Asks for a new 4-digit PIN twice. A mismatched confirmation shakes and empties the second
// pad and keeps the first code, so only the confirmation is typed again.
class NewPinDialog : public AppDialog {
    Q_OBJECT

public:
    explicit NewPinDialog(QWidget* parent = nullptr);

    // Shows the dialog; the PIN, or none when dismissed.
    static std::optional<QString> ask(QWidget* parent);

    PinPad* firstPad() const { return _first; }
    PinPad* secondPad() const { return _second; }
    bool onConfirmation() const;
    const std::optional<QString>& pin() const { return _pin; }

private:
    QStackedWidget* _steps;
    PinPad* _first;
    PinPad* _second;
    QString _firstCode;
    std::optional<QString> _pin;
};

} // namespace sovaliko::ui
