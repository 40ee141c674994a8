#pragma once

#include "platform/UrlLauncher.h"

namespace sovaliko::desktop {

// Opens http, https (WhatsApp's click-to-chat address included) and sms: addresses with the
// desktop's handler. Any other scheme is refused, so a crafted address cannot start a program.
class DesktopUrlLauncher : public platform::UrlLauncher {
public:
    bool launch(const QUrl& url) override;
};

} // namespace sovaliko::desktop
