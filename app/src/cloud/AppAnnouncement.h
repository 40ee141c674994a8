#pragma once

#include <QString>

#include <optional>

namespace sovaliko::cloud {

// A message the cloud shows on every till of the shop until it is closed.
struct AppAnnouncement {
    QString id;
    QString message;
    QString level = QStringLiteral("info"); // "info", "promo", "alerte"; anything else is drawn as info
    std::optional<QString> link;

    bool operator==(const AppAnnouncement&) const = default;
};

} // namespace sovaliko::cloud
