#include "DesktopPlatform.h"

namespace sovaliko::desktop {

void registerDesktopPlugins(platform::Platform& platform) {
    // Filled in with the desktop services.
    (void)platform;
}

} // namespace sovaliko::desktop
