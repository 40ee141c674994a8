#pragma once

#include <QString>

#include <optional>

class QLineEdit;

namespace sovaliko::ui {

// The identifier ("login") rules shared by every screen that asks for one.
class LoginFormat {
public:
    // "^[a-z0-9][a-z0-9._-]{2,29}$": 3 to 30 characters, starting with a letter or a digit.
    static const QString& pattern();
    static constexpr int maxLength = 30;
    // Trimmed and lower case.
    static QString normalize(const QString& text);
    // The message to show, or none when the identifier is valid.
    static std::optional<QString> validate(const QString& text);
    // While typing: keep only [a-zA-Z0-9._-], cut at 30, then lower case.
    static QString filterInput(const QString& text);
    // Applies the typing rules to a line edit (the cursor stays where it was).
    static void install(QLineEdit* edit);
};

} // namespace sovaliko::ui
