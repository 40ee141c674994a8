#pragma once

#include "platform/AppDirectories.h"
#include "platform/Preferences.h"
#include "state/ShopSettings.h"

#include <stdexcept>

namespace sovaliko::state {

// A picture that the decoder cannot read.
class ImageFormatError : public std::runtime_error {
public:
    explicit ImageFormatError(const QString& message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString& message() const { return _message; }

private:
    QString _message;
};

// Stateless reads and writes of the shop settings in the preferences, and the logo files.
class ShopSettingsStore {
public:
    static constexpr const char* kName = "shop_name";
    static constexpr const char* kSubtitle = "shop_subtitle";
    static constexpr const char* kPhone = "shop_phone";
    static constexpr const char* kFooter = "shop_footer";
    static constexpr const char* kLogoPath = "shop_logo_path";
    static constexpr int kMaxLogoSide = 512;

    ShopSettingsStore(platform::Preferences& preferences, const platform::AppDirectories& directories)
        : _preferences(preferences), _directories(directories) {}

    ShopSettings load() const;
    void save(const ShopSettings& settings);
    // Decodes the picture, shrinks it to 512 px on its longer side when larger, and writes it as
    // PNG to "<support>/shop_logo_<ms>.png"; returns that path. The source is left unchanged.
    // Throws ImageFormatError("Image illisible") when the picture cannot be decoded, and a
    // runtime_error when it cannot be written.
    QString importLogo(const QString& sourcePath) const;
    static void deleteFile(const QString& path);

private:
    platform::Preferences& _preferences;
    const platform::AppDirectories& _directories;
};

} // namespace sovaliko::state
