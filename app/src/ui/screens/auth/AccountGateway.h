#pragma once

#include "cloud/CodeLogin.h"
#include "cloud/PinResetInfo.h"
#include "cloud/SignupRequest.h"
#include "db/Rows.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace sovaliko::ui {

// What the sign-in, account and recovery screens ask of the cloud and of the workspace link.
// Failures are cloud::ApiException with a French message. The till's implementation forwards
// to SaasApi and WorkspaceNotifier; tests put a fake here.
class AccountGateway {
public:
    virtual ~AccountGateway() = default;

    virtual QCoro::Task<cloud::CodeLogin> loginByCode(QString login, QString pin) = 0;
    // Links the device and signs the person in; none when no local staff row could be picked.
    virtual QCoro::Task<std::optional<db::AppUser>> enterWorkspace(cloud::CodeLogin login) = 0;
    virtual QCoro::Task<cloud::PinResetInfo> pinResetStart(QString login) = 0;
    virtual QCoro::Task<cloud::CodeLogin> pinResetConfirm(QString login, QString otp, QString newPin) = 0;
    virtual QCoro::Task<bool> checkLogin(QString login) = 0;
    // The masked number when the cloud wants to verify `phone` by SMS, else none.
    virtual QCoro::Task<std::optional<QString>> phoneOtpStart(QString phone) = 0;
    virtual QCoro::Task<void> signupStart(cloud::SignupRequest request) = 0;
    // The workspace's current recovery number (none when there is none).
    virtual QCoro::Task<std::optional<QString>> recoveryPhone() = 0;
    virtual QCoro::Task<std::optional<QString>> setRecoveryPhone(QString phone,
                                                                 std::optional<QString> otp) = 0;
    virtual QCoro::Task<void> changeMyPin(QString pin) = 0;
    // Sign-out: never fails.
    virtual QCoro::Task<void> logoutUser() = 0;
    // A cloud refresh with cloud errors swallowed.
    virtual QCoro::Task<void> refreshIfOnline() = 0;
    // The identifier remembered from the last sign-in on this device.
    virtual std::optional<QString> lastLogin() const = 0;
};

} // namespace sovaliko::ui
