#pragma once

#include "db/CurrentActor.h"
#include "db/Rows.h"

#include <QObject>

#include <optional>

namespace sovaliko::platform {
class Preferences;
}

namespace sovaliko::state {

// Who is using the till now. Holds the signed-in staff member, remembers them across restarts
// ("session_user_id") and sets the acting person with which the stores stamp their rows.
class CurrentUserNotifier : public QObject {
    Q_OBJECT

public:
    static inline const QString kSessionUserKey = QStringLiteral("session_user_id");

    // `initial` is the user restored at start (restoreSessionUser); the actor follows it.
    CurrentUserNotifier(db::CurrentActor& actor, platform::Preferences& preferences,
                        std::optional<db::AppUser> initial, QObject* parent = nullptr);

    const std::optional<db::AppUser>& user() const { return _user; }

    void login(const db::AppUser& user);
    void logout();
    // Takes the new record of the signed-in user (after they edited their own row); any other
    // user's record is ignored. The actor is left as it is.
    void refresh(const db::AppUser& user);

signals:
    void changed();

private:
    void _setActor();

    db::CurrentActor& _actor;
    platform::Preferences& _preferences;
    std::optional<db::AppUser> _user;
};

} // namespace sovaliko::state
