/*
 * Publishes new shop settings only after saving them, and removes the old logo file.
 */
#include "state/ShopSettingsNotifier.h"

namespace sovaliko::state {

void ShopSettingsNotifier::update(const ShopSettings& settings) {
    const std::optional<QString> previousLogo = _state.logoPath;
    // A failed save throws before any file is deleted or the state changes.
    _store.save(settings);
    // The old file is deleted only when the path changes. Going from a logo at "/a.png" to no logo
    // deletes "/a.png".
    if (previousLogo && previousLogo != settings.logoPath) ShopSettingsStore::deleteFile(*previousLogo);
    _state = settings;
    emit changed(_state);
}

} // namespace sovaliko::state
