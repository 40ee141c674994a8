/*
 * Reads and writes the shop settings as separate preference keys, and manages the logo image files
 * in the support directory.
 */
#include "state/ShopSettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace sovaliko::state {

ShopSettings ShopSettingsStore::load() const {
    // Missing keys fall back to the struct's defaults; phone falls back to empty.
    ShopSettings s;
    const auto text = [&](const char* key, const QString& fallback) {
        return _preferences.getString(QString::fromLatin1(key)).value_or(fallback);
    };
    s.name = text(kName, s.name);
    s.subtitle = text(kSubtitle, s.subtitle);
    s.phone = text(kPhone, QString());
    s.footer = text(kFooter, s.footer);
    // With no stored path, the logo is none, matching save's removal of the key.
    s.logoPath = _preferences.getString(QString::fromLatin1(kLogoPath));
    return s;
}

void ShopSettingsStore::save(const ShopSettings& s) {
    _preferences.setString(QString::fromLatin1(kName), s.name);
    _preferences.setString(QString::fromLatin1(kSubtitle), s.subtitle);
    _preferences.setString(QString::fromLatin1(kPhone), s.phone);
    _preferences.setString(QString::fromLatin1(kFooter), s.footer);
    // The key is removed rather than set to empty, so that load gives none.
    if (s.logoPath)
        _preferences.setString(QString::fromLatin1(kLogoPath), *s.logoPath);
    else
        _preferences.remove(QString::fromLatin1(kLogoPath));
}

QString ShopSettingsStore::importLogo(const QString& sourcePath) const {
    QImageReader reader(sourcePath);
    // Auto-transform applies the orientation recorded in the picture before its size is checked.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) throw ImageFormatError(QStringLiteral("Image illisible"));
    if (image.width() > kMaxLogoSide || image.height() > kMaxLogoSide) {
        // The longer side is brought down to 512 with the aspect ratio kept. A 1024×768 image
        // becomes 512×384 and a 600×900 one 341×512. A square image is scaled by width.
        image = image.width() >= image.height()
                    ? image.scaledToWidth(kMaxLogoSide, Qt::SmoothTransformation)
                    : image.scaledToHeight(kMaxLogoSide, Qt::SmoothTransformation);
    }
    // The name carries the current time in milliseconds, so each import writes a new file.
    // Replacing the older file is left to ShopSettingsNotifier::update.
    const QString path =
        QDir(_directories.supportDir())
            .filePath(QStringLiteral("shop_logo_%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
    if (!image.save(path, "PNG"))
        throw std::runtime_error(
            QStringLiteral("Impossible d'enregistrer le logo : %1").arg(path).toStdString());
    return path;
}

void ShopSettingsStore::deleteFile(const QString& path) {
    // Empty and missing paths are ignored, so deleting the same logo twice is harmless.
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

} // namespace sovaliko::state
