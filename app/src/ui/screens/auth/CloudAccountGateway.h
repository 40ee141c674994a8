/*
 * Declares the gateway that binds the account screens to the real services. It holds a reference
 * to the application context and overrides every AccountGateway call, each one forwarding to
 * SaasApi or to the workspace side.
 */
#pragma once

#include "ui/screens/auth/AccountGateway.h"

namespace sovaliko::state {
// A forward declaration is enough, since the header stores only a reference.
class AppContext;
}

namespace sovaliko::ui {

// The till's gateway: the cloud calls of SaasApi and the workspace operations of the service
// graph's WorkspaceNotifier.
class CloudAccountGateway : public AccountGateway {
public:
    // The context is not owned, so it must outlive the gateway.
    explicit CloudAccountGateway(state::AppContext& context) : _context(context) {}

    QCoro::Task<cloud::CodeLogin> loginByCode(QString login, QString pin) override;
    QCoro::Task<std::optional<db::AppUser>> enterWorkspace(cloud::CodeLogin login) override;
    QCoro::Task<cloud::PinResetInfo> pinResetStart(QString login) override;
    QCoro::Task<cloud::CodeLogin> pinResetConfirm(QString login, QString otp, QString newPin) override;
    QCoro::Task<bool> checkLogin(QString login) override;
    QCoro::Task<std::optional<QString>> phoneOtpStart(QString phone) override;
    QCoro::Task<void> signupStart(cloud::SignupRequest request) override;
    QCoro::Task<std::optional<QString>> recoveryPhone() override;
    QCoro::Task<std::optional<QString>> setRecoveryPhone(QString phone, std::optional<QString> otp) override;
    QCoro::Task<void> changeMyPin(QString pin) override;
    QCoro::Task<void> logoutUser() override;
    QCoro::Task<void> refreshIfOnline() override;
    std::optional<QString> lastLogin() const override;

private:
    state::AppContext& _context;
};

} // namespace sovaliko::ui
