#pragma once

// Fakes at the screen edge: the cloud and workspace gateway, and a navigator that records.

#include "cloud/ApiException.h"
#include "db/CurrentActor.h"
#include "state/AppNoticesNotifier.h"
#include "state/CurrentUserNotifier.h"
#include "state/NavNotifier.h"
#include "support/Fakes.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/shell/AppNavigator.h"

#include <QCoroTimer>
#include <QStringList>

#include <functional>
#include <memory>

namespace sovaliko::testing {

class FakeGateway : public ui::AccountGateway {
public:
    QStringList calls;
    std::optional<cloud::ApiException> loginError;
    std::optional<db::AppUser> enteredUser = db::AppUser{};
    int refreshes = 0;
    std::optional<QString> remembered;

    QCoro::Task<cloud::CodeLogin> loginByCode(QString login, QString pin) override {
        calls << QStringLiteral("loginByCode %1 %2").arg(login, pin);
        if (loginError) throw *loginError;
        cloud::CodeLogin result;
        result.login = login;
        co_return result;
    }
    QCoro::Task<std::optional<db::AppUser>> enterWorkspace(cloud::CodeLogin login) override {
        calls << QStringLiteral("enterWorkspace %1").arg(login.login.value_or(QString()));
        co_return enteredUser;
    }
    QCoro::Task<cloud::PinResetInfo> pinResetStart(QString login) override {
        calls << QStringLiteral("pinResetStart %1").arg(login);
        co_return cloud::PinResetInfo{};
    }
    QCoro::Task<cloud::CodeLogin> pinResetConfirm(QString login, QString, QString) override {
        calls << QStringLiteral("pinResetConfirm %1").arg(login);
        co_return cloud::CodeLogin{};
    }
    int checkDelayMs = 0;
    QStringList taken;
    QCoro::Task<bool> checkLogin(QString login) override {
        calls << QStringLiteral("checkLogin %1").arg(login);
        if (checkDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(checkDelayMs));
        co_return !taken.contains(login);
    }
    QCoro::Task<std::optional<QString>> phoneOtpStart(QString) override { co_return std::nullopt; }
    QCoro::Task<void> signupStart(cloud::SignupRequest) override { co_return; }
    QCoro::Task<std::optional<QString>> recoveryPhone() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> setRecoveryPhone(QString, std::optional<QString>) override {
        co_return std::nullopt;
    }
    QCoro::Task<void> changeMyPin(QString pin) override {
        calls << QStringLiteral("changeMyPin %1").arg(pin);
        co_return;
    }
    QCoro::Task<void> logoutUser() override {
        calls << QStringLiteral("logoutUser");
        co_return;
    }
    QCoro::Task<void> refreshIfOnline() override {
        ++refreshes;
        co_return;
    }
    std::optional<QString> lastLogin() const override { return remembered; }
};

class RecordingNavigator : public ui::AppNavigator {
public:
    QStringList calls;
    void openShell() override { calls << QStringLiteral("shell"); }
    void openLogin(std::optional<QString> prefill, bool startMode) override {
        calls << QStringLiteral("login %1 %2")
                     .arg(prefill.value_or(QStringLiteral("-")), startMode ? "start" : "pushed");
    }
    void openWelcome() override { calls << QStringLiteral("welcome"); }
    void openSignup() override { calls << QStringLiteral("signup"); }
    void openForgotPin(const QString& login) override { calls << QStringLiteral("forgot %1").arg(login); }
    void openRecoveryPhone() override { calls << QStringLiteral("recoveryPhone"); }
    void openShopSettings() override { calls << QStringLiteral("shop"); }
    void openUsers() override { calls << QStringLiteral("users"); }
    void openAuditLog() override { calls << QStringLiteral("auditLog"); }
    void openLogout(const QString& name, std::optional<QString> login) override {
        calls << QStringLiteral("logout %1 %2").arg(name, login.value_or(QStringLiteral("-")));
    }
    void back(QWidget*) override { calls << QStringLiteral("back"); }
};

inline db::AppUser makeUser(db::UserRole role, QString name = QStringLiteral("Awa Koffi")) {
    db::AppUser u;
    u.id = role == db::UserRole::manager ? 1 : 2;
    u.name = std::move(name);
    u.role = role;
    u.login = QStringLiteral("awa.koffi");
    return u;
}

// The state holders a screen reads, over in-memory preferences.
struct ScreenState {
    FakePlatform platform;
    db::CurrentActor actor;
    state::CurrentUserNotifier user;
    state::AppNoticesNotifier notices;
    state::NavNotifier nav;
    FakeGateway gateway;
    RecordingNavigator navigator;

    explicit ScreenState(std::optional<db::AppUser> initial = std::nullopt)
        : user(actor, *platform.preferences, std::move(initial)),
          notices(*platform.preferences, state::AppNotices::empty()) {}
};

} // namespace sovaliko::testing
