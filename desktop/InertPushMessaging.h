#pragma once

#include "platform/PushMessaging.h"

namespace sovaliko::desktop {

// The desktop has no push transport: registering does nothing, no message launched the program,
// and the handlers are kept but never called.
class InertPushMessaging : public platform::PushMessaging {
public:
    void registerDevice() override {}
    std::optional<platform::PushMessage> initialMessage() override { return std::nullopt; }
    void setIncomingHandler(Handler handler) override { _incoming = std::move(handler); }
    void setOpenedHandler(Handler handler) override { _opened = std::move(handler); }

private:
    Handler _incoming;
    Handler _opened;
};

} // namespace sovaliko::desktop
