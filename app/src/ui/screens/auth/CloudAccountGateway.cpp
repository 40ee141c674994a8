/*
 * Implements each AccountGateway call by awaiting the matching operation on the AppContext's
 * SaasApi or workspace notifier and returning the result unchanged. An ApiException thrown by
 * those calls is not caught here and reaches the screen that awaits the gateway. Only
 * recoveryPhone reshapes data, and lastLogin is a synchronous read of the device preferences.
 */
#include "ui/screens/auth/CloudAccountGateway.h"

#include "cloud/SaasApi.h"
#include "platform/Platform.h"
#include "state/AppContext.h"
#include "state/WorkspaceLink.h"
#include "state/WorkspaceNotifier.h"

namespace sovaliko::ui {

QCoro::Task<cloud::CodeLogin> CloudAccountGateway::loginByCode(QString login, QString pin) {
    // Parameters are taken by value, so they live in the coroutine frame and stay valid across the
    // suspension whatever the caller does with its own strings.
    co_return co_await _context.saasApi().loginByCode(login, pin);
}

QCoro::Task<std::optional<db::AppUser>> CloudAccountGateway::enterWorkspace(cloud::CodeLogin login) {
    co_return co_await _context.workspace().enterWorkspace(login);
}

QCoro::Task<cloud::PinResetInfo> CloudAccountGateway::pinResetStart(QString login) {
    co_return co_await _context.saasApi().pinResetStart(login);
}

QCoro::Task<cloud::CodeLogin> CloudAccountGateway::pinResetConfirm(QString login, QString otp,
                                                                   QString newPin) {
    co_return co_await _context.saasApi().pinResetConfirm(login, otp, newPin);
}

QCoro::Task<bool> CloudAccountGateway::checkLogin(QString login) {
    co_return co_await _context.saasApi().checkLogin(login);
}

QCoro::Task<std::optional<QString>> CloudAccountGateway::phoneOtpStart(QString phone) {
    co_return co_await _context.saasApi().phoneOtpStart(phone);
}

QCoro::Task<void> CloudAccountGateway::signupStart(cloud::SignupRequest request) {
    // Returns no value: the call is awaited only for its effect and for any exception it throws.
    co_await _context.saasApi().signupStart(request);
}

QCoro::Task<std::optional<QString>> CloudAccountGateway::recoveryPhone() {
    // The whole workspace status is fetched, but only its recovery number is returned.
    const auto info = co_await _context.saasApi().workspaceStatus();
    co_return info.recoveryPhone;
}

QCoro::Task<std::optional<QString>> CloudAccountGateway::setRecoveryPhone(QString phone,
                                                                          std::optional<QString> otp) {
    co_return co_await _context.saasApi().setRecoveryPhone(phone, otp);
}

QCoro::Task<void> CloudAccountGateway::changeMyPin(QString pin) {
    co_await _context.workspace().changeMyPin(pin);
}

QCoro::Task<void> CloudAccountGateway::logoutUser() {
    co_await _context.workspace().logoutUser();
}

QCoro::Task<void> CloudAccountGateway::refreshIfOnline() {
    co_await _context.workspace().refreshIfOnline();
}

std::optional<QString> CloudAccountGateway::lastLogin() const {
    // No cloud call: the value is read straight from the platform's preferences.
    return state::WorkspaceLink::lastLogin(*_context.platform().preferences);
}

} // namespace sovaliko::ui
