#pragma once

#include "platform/Platform.h"

namespace sovaliko::desktop {

// Fills `platform` with the desktop implementations, registering the plug-ins in the host's
// order. Honours SOVALIKO_DATA_DIR and SOVALIKO_SECURE_STORE.
void registerDesktopPlugins(platform::Platform& platform);

} // namespace sovaliko::desktop
