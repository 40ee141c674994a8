#pragma once

#include "cloud/ApiGuard.h"
#include "cloud/BackendClient.h"
#include "cloud/CodeLogin.h"
#include "cloud/PinResetInfo.h"
#include "cloud/RemoteStaff.h"
#include "cloud/SignupRequest.h"
#include "cloud/StaffWrite.h"
#include "cloud/WorkspaceInfo.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sovaliko::cloud {

// The device's doorway to its cloud workspace: server functions, the `staff` table and the
// "change_my_pin" procedure, each run under the guard, so callers only ever see ApiException.
// Holds no state of its own; the session lives in the backend client.
class SaasApi {
public:
    // `websiteUrl` is the default update address when the cloud names none.
    SaasApi(BackendClient& client, ApiGuard guard, QString websiteUrl);

    const ApiGuard& guard() const { return _guard; }

    QCoro::Task<CodeLogin> loginByCode(QString login, QString pin);
    QCoro::Task<PinResetInfo> pinResetStart(QString login);
    QCoro::Task<CodeLogin> pinResetConfirm(QString login, QString otp, QString newPin);
    // True only when the cloud answers `available` exactly true.
    QCoro::Task<bool> checkLogin(QString login);
    QCoro::Task<QList<RemoteStaff>> deviceStaff(QString deviceToken);
    QCoro::Task<void> unlinkDevice(QString deviceToken);
    // The recovery number the cloud now holds (nullopt once removed with an empty `phone`).
    QCoro::Task<std::optional<QString>> setRecoveryPhone(QString phone,
                                                         std::optional<QString> otp = std::nullopt);
    // The masked number when the cloud wants to verify `phone` by SMS, else nullopt.
    QCoro::Task<std::optional<QString>> phoneOtpStart(QString phone);
    QCoro::Task<WorkspaceInfo> workspaceStatus();
    QCoro::Task<void> signupStart(SignupRequest request);

    // Returns the new row's cloud id.
    QCoro::Task<QString> createStaff(QString workspaceId, StaffWrite staff);
    QCoro::Task<void> updateStaff(QString remoteId, StaffWrite staff);
    QCoro::Task<void> changeMyPin(QString pinHash, QString pinSalt);

    bool hasSession() const { return _client.hasSession(); }
    QCoro::Task<void> signOutLocal();
    // Installs the session a sign-in answer carries and reads the rest of it.
    QCoro::Task<CodeLogin> openSession(QJsonObject answer);

    // Reads a workspace status object (the same keys at sign-in and in `workspaceStatus`).
    WorkspaceInfo readWorkspaceInfo(const QJsonObject& o) const;
    static QList<RemoteStaff> readStaff(const QJsonObject& answer);

private:
    QCoro::Task<QJsonObject> _function(QString name, QJsonObject body);

    BackendClient& _client;
    ApiGuard _guard;
    QString _websiteUrl;
};

// A phone number in international digits ("2250708091011"), or nullopt when it cannot be one.
// A 10-digit national Ivorian number gets the country code in front.
std::optional<QString> normalizePhone(const QString& text);

} // namespace sovaliko::cloud
