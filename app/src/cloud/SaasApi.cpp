/*
 * Turns each cloud call into a JSON body, runs the backend client's task under the guard, and
 * reads the JSON answer into plain structs. Server functions go through `_function`. The `staff`
 * table and the `change_my_pin` procedure call the client directly, still wrapped in the guard.
 * Both sign-in paths end in `openSession`, which installs the session on the client before it
 * reads the rest of the answer. `readWorkspaceInfo` and `readStaff` are the parsers that several
 * calls share. `normalizePhone` stands apart as a helper that turns typed text into international
 * digits.
 */
#include "cloud/SaasApi.h"

#include "cloud/TableQuery.h"

#include <QJsonArray>

namespace sovaliko::cloud {

namespace {

QString k(const char* key) {
    return QString::fromLatin1(key);
}

// Only JSON strings give a value, and an empty string is kept as one; null, missing keys and
// numbers all become nullopt.
std::optional<QString> optionalText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    return std::nullopt;
}

// Accepts a number or numeric text. " 42 " gives 42 and 7.9 truncates to 7. Text that does not
// parse ("12abc") and any other JSON type give 0.
qint64 wholeNumber(const QJsonValue& v) {
    if (v.isDouble()) return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Raised when a sign-in answer lacks a key the client needs to finish the sign-in.
ApiException outdated() {
    return ApiException(QStringLiteral("Serveur pas à jour : réessaie dans quelques minutes."),
                        QStringLiteral("server_outdated"));
}

// Raised when a list or id the caller depends on is absent, so that a partial answer is not taken
// as a real one.
ApiException unreadable() {
    return ApiException(QStringLiteral("Réponse du serveur illisible."), QStringLiteral("error"));
}

// Every role other than manager is written as "cashier", which mirrors how `readStaff` reads roles
// back.
QString roleName(RemoteStaff::Role role) {
    return role == RemoteStaff::Role::manager ? QStringLiteral("manager") : QStringLiteral("cashier");
}

// Sends an explicit JSON null instead of leaving the key out.
QJsonValue textOrNull(const std::optional<QString>& v) {
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

// The client is held by reference, so it must outlive this object.
SaasApi::SaasApi(BackendClient& client, ApiGuard guard, QString websiteUrl)
    : _client(client), _guard(std::move(guard)), _websiteUrl(std::move(websiteUrl)) {}

// Every server function call passes through the guard's `run`, which bounds how long the call may
// take.
QCoro::Task<QJsonObject> SaasApi::_function(QString name, QJsonObject body) {
    co_return co_await _guard.run(_client.invokeFunction(std::move(name), std::move(body)));
}

// Missing text keys become empty strings. A missing or unparsable `serverNow` gives an invalid
// date.
WorkspaceInfo SaasApi::readWorkspaceInfo(const QJsonObject& o) const {
    WorkspaceInfo info;
    info.workspaceId = o.value(k("workspaceId")).toString();
    info.workspaceName = o.value(k("workspaceName")).toString();
    info.workspaceCode = o.value(k("workspaceCode")).toString();
    info.serverNow = QDateTime::fromString(o.value(k("serverNow")).toString(), Qt::ISODateWithMs).toUTC();
    info.recoveryPhone = optionalText(o.value(k("recoveryPhone")));
    for (const QJsonValue& entry : o.value(k("announcements")).toArray()) {
        if (!entry.isObject()) continue;
        const QJsonObject a = entry.toObject();
        AppAnnouncement announcement;
        const QJsonValue id = a.value(k("id"));
        // A numeric id is turned into text (7 becomes "7"), so numeric and string ids end up in
        // the same form.
        announcement.id = id.isDouble() ? QString::number(qint64(id.toDouble())) : id.toString();
        announcement.message = a.value(k("message")).toString();
        // `level` keeps the struct's default unless the cloud sends it as a string.
        if (a.value(k("level")).isString()) announcement.level = a.value(k("level")).toString();
        announcement.link = optionalText(a.value(k("link")));
        info.announcements << announcement;
    }
    // A missing or non-numeric minimum build reads as 0.
    info.minBuildAndroid = wholeNumber(o.value(k("minBuildAndroid")));
    info.minBuildWindows = wholeNumber(o.value(k("minBuildWindows")));
    const QJsonValue updateUrl = o.value(k("updateUrl"));
    // An empty or non-string `updateUrl` falls back to the website address given to the
    // constructor.
    info.updateUrl =
        updateUrl.isString() && !updateUrl.toString().isEmpty() ? updateUrl.toString() : _websiteUrl;
    return info;
}

QList<RemoteStaff> SaasApi::readStaff(const QJsonObject& answer) {
    // A missing list is not an empty one: read as empty, it would wipe the local staff.
    const QJsonValue list = answer.value(k("staff"));
    if (!list.isArray()) throw unreadable();
    QList<RemoteStaff> staff;
    for (const QJsonValue& entry : list.toArray()) {
        // Entries that are not objects are skipped instead of failing the whole list.
        if (!entry.isObject()) continue;
        const QJsonObject o = entry.toObject();
        RemoteStaff s;
        s.id = o.value(k("id")).toString();
        if (s.id.isEmpty()) continue; // nothing to key a local row on
        s.workspaceId = o.value(k("workspace_id")).toString();
        s.name = o.value(k("name")).toString();
        s.role = o.value(k("role")).toString() == u"manager" ? RemoteStaff::Role::manager
                                                             : RemoteStaff::Role::cashier;
        // A missing or non-boolean flag reads as false.
        s.isActive = o.value(k("is_active")).toBool(false);
        s.deleted = o.value(k("deleted")).toBool(false);
        s.login = optionalText(o.value(k("login")));
        staff << s;
    }
    return staff;
}

// Installs the session first and only then checks the other keys. If `deviceToken` or `workspace`
// is then missing, `outdated` is thrown while the session stays installed on the client.
QCoro::Task<CodeLogin> SaasApi::openSession(QJsonObject answer) {
    const QJsonValue refreshToken = answer.value(k("refreshToken"));
    // Without a refresh token there is no session to install; asking the service with an
    // empty one would come back as a wrong-PIN message.
    if (!refreshToken.isString() || refreshToken.toString().isEmpty()) throw outdated();
    co_await _guard.run(_client.installSession(refreshToken.toString()));

    const QJsonValue deviceToken = answer.value(k("deviceToken"));
    // The device token must be a string, but it may be empty.
    if (!deviceToken.isString()) throw outdated();
    const QJsonValue workspace = answer.value(k("workspace"));
    if (!workspace.isObject()) throw outdated();

    CodeLogin result;
    result.workspace = readWorkspaceInfo(workspace.toObject());
    result.deviceToken = deviceToken.toString();
    const QJsonValue staff = answer.value(k("staff"));
    // The staff block is optional; without it `id` and `login` stay nullopt.
    if (staff.isObject()) {
        result.id = optionalText(staff.toObject().value(k("id")));
        result.login = optionalText(staff.toObject().value(k("login")));
    }
    co_return result;
}

QCoro::Task<CodeLogin> SaasApi::loginByCode(QString login, QString pin) {
    QJsonObject body;
    body.insert(k("login"), login);
    body.insert(k("pin"), pin);
    // Any error status or timeout surfaces here from the guard, before `openSession` is reached.
    const QJsonObject answer = co_await _function(k("login-by-code"), body);
    co_return co_await openSession(answer);
}

QCoro::Task<PinResetInfo> SaasApi::pinResetStart(QString login) {
    QJsonObject body;
    body.insert(k("login"), login);
    const QJsonObject answer = co_await _function(k("pin-reset-start"), body);
    PinResetInfo info;
    info.maskedPhone = answer.value(k("maskedPhone")).toString();
    info.managerName = answer.value(k("managerName")).toString();
    // A missing or malformed `validMinutes` gives 0.
    info.validMinutes = int(wholeNumber(answer.value(k("validMinutes"))));
    co_return info;
}

QCoro::Task<CodeLogin> SaasApi::pinResetConfirm(QString login, QString otp, QString newPin) {
    QJsonObject body;
    body.insert(k("login"), login);
    body.insert(k("otp"), otp);
    body.insert(k("newPin"), newPin);
    // Follows the same sign-in path as `loginByCode`, so a confirmed reset signs the device in.
    const QJsonObject answer = co_await _function(k("pin-reset-confirm"), body);
    co_return co_await openSession(answer);
}

QCoro::Task<bool> SaasApi::checkLogin(QString login) {
    QJsonObject body;
    body.insert(k("login"), login);
    const QJsonObject answer = co_await _function(k("check-login"), body);
    const QJsonValue available = answer.value(k("available"));
    // A string "true" or a missing key both give false.
    co_return available.isBool() && available.toBool();
}

QCoro::Task<QList<RemoteStaff>> SaasApi::deviceStaff(QString deviceToken) {
    QJsonObject body;
    body.insert(k("deviceToken"), deviceToken);
    const QJsonObject answer = co_await _function(k("device-staff"), body);
    // Throws `unreadable` when the answer has no `staff` array, rather than returning an empty
    // list.
    co_return readStaff(answer);
}

QCoro::Task<void> SaasApi::unlinkDevice(QString deviceToken) {
    QJsonObject body;
    body.insert(k("deviceToken"), deviceToken);
    // The answer body is ignored; only a failure thrown by the guard matters.
    co_await _function(k("device-unlink"), body);
}

QCoro::Task<std::optional<QString>> SaasApi::setRecoveryPhone(QString phone, std::optional<QString> otp) {
    QJsonObject body;
    body.insert(k("phone"), phone);
    // The `otp` key is left out entirely when not given, not sent as null.
    if (otp) body.insert(k("otp"), *otp);
    const QJsonObject answer = co_await _function(k("recovery-phone-set"), body);
    co_return optionalText(answer.value(k("recoveryPhone")));
}

QCoro::Task<std::optional<QString>> SaasApi::phoneOtpStart(QString phone) {
    QJsonObject body;
    body.insert(k("phone"), phone);
    const QJsonObject answer = co_await _function(k("phone-otp-start"), body);
    const QJsonValue required = answer.value(k("required"));
    if (!(required.isBool() && required.toBool())) co_return std::nullopt;
    // When verification is required but `maskedPhone` is missing, the result is an empty string,
    // not nullopt.
    co_return answer.value(k("maskedPhone")).toString();
}

QCoro::Task<WorkspaceInfo> SaasApi::workspaceStatus() {
    // The caller sends no parameters, only an empty object.
    const QJsonObject answer = co_await _function(k("workspace-status"), QJsonObject());
    co_return readWorkspaceInfo(answer);
}

QCoro::Task<void> SaasApi::signupStart(SignupRequest request) {
    QJsonObject body;
    body.insert(k("login"), request.login);
    body.insert(k("maquisName"), request.maquisName);
    body.insert(k("managerName"), request.managerName);
    body.insert(k("pin"), request.pin);
    // Optional fields are left out of the body when unset.
    if (request.phone) body.insert(k("phone"), *request.phone);
    if (request.otp) body.insert(k("otp"), *request.otp);
    co_await _function(k("signup-start"), body);
}

QCoro::Task<QString> SaasApi::createStaff(QString workspaceId, StaffWrite staff) {
    QJsonObject row;
    row.insert(k("workspace_id"), workspaceId);
    row.insert(k("name"), staff.name);
    row.insert(k("role"), roleName(staff.role));
    // With no PIN chosen, the hash and salt columns are sent as null.
    row.insert(k("pin_hash"), textOrNull(staff.pinHash));
    row.insert(k("pin_salt"), textOrNull(staff.pinSalt));
    row.insert(k("is_active"), staff.isActive);
    row.insert(k("login"), textOrNull(staff.login));
    const QJsonObject stored = co_await _guard.run(_client.insertReturning(k("staff"), row));
    const QString id = stored.value(k("id")).toString();
    // An inserted row whose returned id is empty is treated as an unreadable answer.
    if (id.isEmpty()) throw unreadable();
    co_return id;
}

QCoro::Task<void> SaasApi::updateStaff(QString remoteId, StaffWrite staff) {
    QJsonObject values;
    values.insert(k("name"), staff.name);
    values.insert(k("role"), roleName(staff.role));
    values.insert(k("is_active"), staff.isActive);
    // `login` is always sent, as null when unset, so an update can clear it.
    values.insert(k("login"), textOrNull(staff.login));
    // Without a new PIN the cloud keeps the old one.
    if (staff.pinHash && staff.pinSalt) {
        // Both hash and salt must be present; if only one is set, neither is sent.
        values.insert(k("pin_hash"), *staff.pinHash);
        values.insert(k("pin_salt"), *staff.pinSalt);
    }
    // Restricts the update to the single row whose `id` equals the cloud id.
    TableQuery filter(k("staff"));
    filter.eq(k("id"), remoteId);
    co_await _guard.run(_client.update(filter, values));
}

QCoro::Task<void> SaasApi::changeMyPin(QString pinHash, QString pinSalt) {
    QJsonObject args;
    args.insert(k("p_hash"), pinHash);
    args.insert(k("p_salt"), pinSalt);
    co_await _guard.run(_client.rpc(k("change_my_pin"), args));
}

// Not run under the guard, and every exception is swallowed, so a local sign-out never fails for
// the caller.
QCoro::Task<void> SaasApi::signOutLocal() {
    try {
        co_await _client.signOutLocal();
    } catch (...) {
    }
}

// Worked examples: "+225 07 08 09 10 11" keeps only digits and gives "2250708091011" (13 digits).
// "07 08 09 10 11" has 10 digits, so it gets "225" in front and gives the same result. Text with
// no digits fails the length check.
std::optional<QString> normalizePhone(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        // Only ASCII digits are kept; plus signs, spaces and dashes are dropped.
        if (c >= u'0' && c <= u'9') digits += c;
    }
    // The international "00" prefix is stripped before the 10-digit check, so "00225…" is not
    // taken as a national number.
    if (digits.startsWith(QLatin1String("00"))) digits.remove(0, 2);
    if (digits.size() == 10) digits.prepend(QLatin1String("225"));
    // Accepted lengths are 8 to 15 digits inclusive; anything else gives nullopt.
    if (digits.size() < 8 || digits.size() > 15) return std::nullopt;
    return digits;
}

} // namespace sovaliko::cloud
