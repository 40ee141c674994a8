#pragma once

#include <QString>

#include <optional>

namespace sovaliko::state {

// The shop's identity as customers see it on receipts, report texts and reminders.
struct ShopSettings {
    QString name = QStringLiteral("Sovaliko");
    QString subtitle = QStringLiteral("Maquis • Bar");
    QString phone;
    QString footer = QStringLiteral("Merci de votre visite !");
    std::optional<QString> logoPath; // full path of the imported logo file

    // A logo path whose file has disappeared counts as no logo (checked at each call).
    bool hasLogo() const;
    // Subtitle and phone, each kept when not blank, joined with " • ".
    QString subtitleLine() const;

    struct Changes {
        std::optional<QString> name;
        std::optional<QString> subtitle;
        std::optional<QString> phone;
        std::optional<QString> footer;
        std::optional<QString> logoPath;
        bool clearLogo = false; // drops the logo whatever logoPath says
    };
    ShopSettings copyWith(const Changes& changes) const;

    bool operator==(const ShopSettings&) const = default;
};

} // namespace sovaliko::state
