#pragma once

#include "platform/Clipboard.h"
#include "platform/FilePicker.h"
#include "platform/Share.h"

#include <memory>

namespace sovaliko::desktop {

// The desktop's stand-in for a share sheet: text goes to the clipboard; a file is copied where
// the user chooses with a save dialog. The result's message says what happened.
class DesktopShare : public platform::Share {
public:
    DesktopShare(std::shared_ptr<platform::Clipboard> clipboard,
                 std::shared_ptr<platform::FilePicker> picker);

    QCoro::Task<platform::ShareResult> shareText(QString text, QString subject) override;
    // Throws PlatformError when the file cannot be read or the copy cannot be written.
    QCoro::Task<platform::ShareResult> shareFile(QString path, QString mimeType, QString subject) override;

private:
    std::shared_ptr<platform::Clipboard> _clipboard;
    std::shared_ptr<platform::FilePicker> _picker;
};

} // namespace sovaliko::desktop
