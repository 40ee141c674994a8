#pragma once

#include "platform/Clipboard.h"

namespace sovaliko::desktop {

// The system clipboard. Throws PlatformError where there is none (a program without a GUI).
class DesktopClipboard : public platform::Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
};

} // namespace sovaliko::desktop
