#pragma once

#include "ui/kit/FieldValidator.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace sovaliko::ui {

// A labelled, white, filled text field with its message line underneath. The kind fixes what
// may be typed: any text, digits only (codes, phone numbers), a secret, or a whole FCFA amount
// shown grouped by three as it is typed.
class AppTextField : public QWidget {
    Q_OBJECT
public:
    enum class Kind { text, digits, secret, amount };

    explicit AppTextField(const QString& label = {}, Kind kind = Kind::text, QWidget* parent = nullptr);

    QLineEdit* edit() const { return _edit; }
    Kind kind() const { return _kind; }

    QString text() const; // for an amount: the digits without grouping
    void setText(const QString& text);
    void setPlaceholder(const QString& text);
    void setHelpText(const QString& text);
    // Longest input in characters (digits for digits and amounts).
    void setMaxLength(int length);

    // The amount typed, or nothing when the field is empty. Only for Kind::amount.
    std::optional<qint64> amount() const;
    void setAmount(std::optional<qint64> value);

    void setValidator(FieldValidator validator) { _validator = std::move(validator); }
    // Runs the validator, shows its message (or clears it) and answers whether the value passes.
    bool validate();
    // Shows an error that comes from elsewhere (a refused request); cleared by the next edit.
    void setError(const QString& message);
    void clearError();
    QString error() const { return _error; }

    // Groups the digits of a non-negative amount by three with no-break spaces.
    static QString groupDigits(const QString& digits);

signals:
    void textChanged(const QString& text);
    void submitted();

private:
    void _onEdited(const QString& raw);
    void _showMessage();

    Kind _kind;
    QLabel* _label;
    QLineEdit* _edit;
    QLabel* _message;
    QString _help;
    QString _error;
    FieldValidator _validator;
    int _maxDigits = 15;
};

} // namespace sovaliko::ui
