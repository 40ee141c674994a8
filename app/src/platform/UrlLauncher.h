#pragma once

#include <QUrl>

namespace sovaliko::platform {

// Opens an address outside the till: the browser (http, https), WhatsApp's click-to-chat
// address, or the messaging application ("sms:"). Returns false when nothing could open it.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool launch(const QUrl& url) = 0;

    // Only these schemes ever leave the till.
    static bool isAllowed(const QUrl& url) {
        const QString s = url.scheme().toLower();
        return url.isValid() && (s == u"http" || s == u"https" || s == u"sms");
    }
};

} // namespace sovaliko::platform
