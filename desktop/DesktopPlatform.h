#pragma once

#include "platform/Platform.h"
#include "platform/SecureStorage.h"

#include <QStringList>

#include <memory>

namespace sovaliko::desktop {

// Fills `platform` with the desktop implementations, registering the plug-ins in the host's
// order (see registeredPluginNames) and recording their names. Honours SOVALIKO_DATA_DIR and
// SOVALIKO_SECURE_STORE. Throws PlatformError when the data folders cannot be created or
// SOVALIKO_SECURE_STORE has an unknown form. Safe under a plain QCoreApplication: nothing here
// creates a widget before it is used.
void registerDesktopPlugins(platform::Platform& platform);

// The plug-in names in the order registerDesktopPlugins records them.
QStringList registeredPluginNames();

// The secure storage chosen by SOVALIKO_SECURE_STORE: the keychain when unset or empty, the JSON
// file of "file:PATH" (with a warning on standard error). Throws PlatformError on any other form.
std::shared_ptr<platform::SecureStorage> secureStorageFromEnvironment();

} // namespace sovaliko::desktop
