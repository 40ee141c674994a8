#pragma once

// Field validators: each answers the French message to show under the field, or an empty text
// when the value is acceptable.

#include <QString>

#include <functional>

namespace sovaliko::ui {

using FieldValidator = std::function<QString(const QString& text)>;

namespace validators {

// Refuses a value that is empty after trimming.
FieldValidator required(const QString& message);
// Refuses a value whose trimmed length is below `minimum` (an empty value passes: combine with
// required when the field is mandatory).
FieldValidator minLength(int minimum, const QString& message);
// Refuses anything but exactly `count` ASCII digits (PIN codes, OTP codes).
FieldValidator exactDigits(int count, const QString& message);
// Runs the validators in order and answers the first message.
FieldValidator all(std::initializer_list<FieldValidator> list);

} // namespace validators
} // namespace sovaliko::ui
