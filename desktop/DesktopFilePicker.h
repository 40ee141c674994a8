#pragma once

#include "platform/FilePicker.h"

namespace sovaliko::desktop {

// The system's file dialogs, opened window-modal without a nested event loop: the coroutine
// resumes when the user closes the dialog. Throws PlatformError without a widget application.
class DesktopFilePicker : public platform::FilePicker {
public:
    QCoro::Task<std::optional<QString>> openFile(QString title, QString nameFilters) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                 QString nameFilters) override;
    QCoro::Task<std::optional<QString>> pickImage() override;
};

} // namespace sovaliko::desktop
