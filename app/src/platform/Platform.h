#pragma once

#include "platform/AppDirectories.h"
#include "platform/Clipboard.h"
#include "platform/Feedback.h"
#include "platform/FilePicker.h"
#include "platform/MonotonicClock.h"
#include "platform/Preferences.h"
#include "platform/Printing.h"
#include "platform/PushMessaging.h"
#include "platform/SecureStorage.h"
#include "platform/Share.h"
#include "platform/UrlLauncher.h"

#include <QStringList>

#include <memory>

namespace sovaliko::platform {

// The platform services the application library calls, filled in by whoever hosts it: the
// desktop host, the command-line companion, or a test with fakes. Header-only on purpose: the
// host fills it without linking the library it loads.
struct Platform {
    std::shared_ptr<SecureStorage> secureStorage;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<AppDirectories> directories;
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<Feedback> feedback;
    std::shared_ptr<FilePicker> filePicker;
    std::shared_ptr<Share> share;
    std::shared_ptr<Printing> printing;
    std::shared_ptr<PushMessaging> push;
    std::shared_ptr<MonotonicClock> monotonicClock; // may stay null: no such clock

    // Names of the plug-ins in the order the host registered them.
    QStringList registered;
    void noteRegistered(const QString& name) { registered << name; }
};

} // namespace sovaliko::platform
