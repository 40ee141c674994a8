/*
 * Keeps the signed-in staff member and mirrors them into the database's current actor. login and
 * logout also write or remove the remembered id. refresh only swaps the held record.
 */
#include "state/CurrentUserNotifier.h"

#include "platform/Preferences.h"

namespace sovaliko::state {

CurrentUserNotifier::CurrentUserNotifier(db::CurrentActor& actor, platform::Preferences& preferences,
                                         std::optional<db::AppUser> initial, QObject* parent)
    : QObject(parent), _actor(actor), _preferences(preferences), _user(std::move(initial)) {
    // The actor matches the restored user from the start, before any login or logout.
    _setActor();
}

void CurrentUserNotifier::_setActor() {
    // The actor takes the remote id and the name, while the preferences keep the local id.
    if (_user)
        _actor.set(_user->remoteId, _user->name);
    else
        _actor.clear();
}

void CurrentUserNotifier::login(const db::AppUser& user) {
    _user = user;
    _setActor();
    _preferences.setInt(kSessionUserKey, user.id);
    emit changed();
}

void CurrentUserNotifier::logout() {
    _user.reset();
    _setActor();
    _preferences.remove(kSessionUserKey);
    emit changed();
}

void CurrentUserNotifier::refresh(const db::AppUser& user) {
    // Nothing happens when nobody is signed in or the ids differ; the preferences and the actor
    // stay unchanged.
    if (!_user || _user->id != user.id) return;
    _user = user;
    emit changed();
}

} // namespace sovaliko::state
