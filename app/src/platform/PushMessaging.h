#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace sovaliko::platform {

struct PushNotification {
    std::optional<QString> title;
    std::optional<QString> body;
};

struct PushMessage {
    QMap<QString, QString> data;
    std::optional<PushNotification> notification;
};

// Push messages from the cloud. The desktop has no transport: registering does nothing and
// no message is ever delivered.
class PushMessaging {
public:
    using Handler = std::function<void(const PushMessage&)>;
    virtual ~PushMessaging() = default;
    virtual void registerDevice() = 0;
    virtual std::optional<PushMessage> initialMessage() = 0;
    virtual void setIncomingHandler(Handler handler) = 0;
    virtual void setOpenedHandler(Handler handler) = 0;

    static bool isStockAlert(const PushMessage& m) {
        return m.data.value(QStringLiteral("type")) == u"stock_alert";
    }
};

} // namespace sovaliko::platform
