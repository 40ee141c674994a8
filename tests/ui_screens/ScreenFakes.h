/*
 * Supplies the doubles that screen tests build screens on. FakeGateway implements each
 * AccountGateway call by appending a readable line to `calls` and answering from public fields
 * that a test sets before the screen runs. RecordingNavigator logs each navigation request as a
 * short string instead of moving anywhere. ScreenState bundles both with a fake platform, the
 * current actor and the user, notice and navigation notifiers, so one object can be handed to any
 * screen. Tests compare the exact strings in `calls`, so changing a format here changes what every
 * screen test expects.
 */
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

// Members are returned through a local copy: g++ 12 moves from a member named in `co_return`,
// which would empty the fake's state after the first call.
class FakeGateway : public ui::AccountGateway {
public:
    // One line per gateway call, in call order; tests compare whole lists or filter them by
    // prefix.
    QStringList calls;
    // When set, loginByCode logs the call and then throws this, so no CodeLogin comes back.
    std::optional<cloud::ApiException> loginError;
    // Defaults to a default-built user so enterWorkspace succeeds; set it to nullopt for a sign-in
    // that yields no workspace user.
    std::optional<db::AppUser> enteredUser = db::AppUser{};
    // Counts refreshIfOnline calls, which leave no line in `calls`.
    int refreshes = 0;
    // Answer of lastLogin(), which is not a coroutine and logs nothing.
    std::optional<QString> remembered;

    QCoro::Task<cloud::CodeLogin> loginByCode(QString login, QString pin) override {
        calls << QStringLiteral("loginByCode %1 %2").arg(login, pin);
        // The throw happens inside the coroutine, so the caller sees it when it awaits the task,
        // after the call has already been logged.
        if (loginError) throw *loginError;
        cloud::CodeLogin result;
        result.login = login;
        co_return result;
    }
    QCoro::Task<std::optional<db::AppUser>> enterWorkspace(cloud::CodeLogin login) override {
        // A CodeLogin without a login is logged with an empty identifier.
        calls << QStringLiteral("enterWorkspace %1").arg(login.login.value_or(QString()));
        const std::optional<db::AppUser> user = enteredUser;
        co_return user;
    }
    // Default answer of pinResetStart, returned through a copy like the other members.
    cloud::PinResetInfo resetInfo{QStringLiteral("07 •• •• •• 11"), QStringLiteral("Awa Koffi"), 10};
    std::optional<cloud::ApiException> resetStartError;
    std::optional<cloud::ApiException> resetConfirmError;
    QCoro::Task<cloud::PinResetInfo> pinResetStart(QString login) override {
        calls << QStringLiteral("pinResetStart %1").arg(login);
        if (resetStartError) throw *resetStartError;
        const cloud::PinResetInfo info = resetInfo;
        co_return info;
    }
    // Logs login, code and new PIN in that order, which is the order tests expect.
    QCoro::Task<cloud::CodeLogin> pinResetConfirm(QString login, QString otp, QString newPin) override {
        calls << QStringLiteral("pinResetConfirm %1 %2 %3").arg(login, otp, newPin);
        if (resetConfirmError) throw *resetConfirmError;
        cloud::CodeLogin result;
        result.login = login;
        co_return result;
    }
    // When positive, checkLogin sleeps this long before answering, so a test can start a second
    // check while the first is still pending.
    int checkDelayMs = 0;
    QStringList taken;
    // True means the login is free; the match against `taken` is exact, so any case folding must
    // already be done by the caller.
    QCoro::Task<bool> checkLogin(QString login) override {
        calls << QStringLiteral("checkLogin %1").arg(login);
        if (checkDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(checkDelayMs));
        co_return !taken.contains(login);
    }
    std::optional<QString> maskedPhone; // the cloud wants an SMS check when set
    // Returning nullopt tells the caller that no SMS check is needed for this number.
    QCoro::Task<std::optional<QString>> phoneOtpStart(QString phone) override {
        calls << QStringLiteral("phoneOtpStart %1").arg(phone);
        const std::optional<QString> masked = maskedPhone;
        co_return masked;
    }
    // Neither logs nor fails.
    QCoro::Task<void> signupStart(cloud::SignupRequest) override { co_return; }
    // The number the cloud holds; readFailure makes the read fail with that exception.
    std::optional<QString> heldPhone;
    // Runs before heldPhone is copied; if it throws, the task ends with that exception and no
    // number is returned.
    std::function<void()> readFailure;
    QCoro::Task<std::optional<QString>> recoveryPhone() override {
        calls << QStringLiteral("recoveryPhone");
        if (readFailure) readFailure();
        const std::optional<QString> held = heldPhone;
        co_return held;
    }
    // The code the cloud expects (none: no code needed); other errors come from setPhoneError.
    std::optional<QString> expectedOtp;
    std::optional<cloud::ApiException> setPhoneError;
    // Logs "-" for a missing code and "''" for an empty number. setPhoneError is checked before
    // the code, and neither failure touches heldPhone: with expectedOtp "222222" and otp "111111"
    // it throws wrong_otp and keeps the old number.
    QCoro::Task<std::optional<QString>> setRecoveryPhone(QString phone, std::optional<QString> otp) override {
        const QString code = otp.value_or(QStringLiteral("-"));
        calls << QStringLiteral("setRecoveryPhone %1 %2")
                     .arg(phone.isEmpty() ? QStringLiteral("''") : phone, code);
        if (setPhoneError) throw *setPhoneError;
        if (expectedOtp && code != *expectedOtp)
            throw cloud::ApiException(QStringLiteral("Code incorrect"), QStringLiteral("wrong_otp"));
        // An empty number clears what is held, which is how removal is seen; any other number
        // replaces it.
        heldPhone = phone.isEmpty() ? std::nullopt : std::optional(phone);
        const std::optional<QString> held = heldPhone;
        co_return held;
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

// Each override records one string and opens nothing; a missing optional argument is written as
// "-".
class RecordingNavigator : public ui::AppNavigator {
public:
    QStringList calls;
    void openShell() override { calls << QStringLiteral("shell"); }
    // openLogin("kone", true) logs "login kone start"; openLogin(nullopt, false) logs "login -
    // pushed".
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
    // The widget argument is ignored, so every back request logs the same line.
    void back(QWidget*) override { calls << QStringLiteral("back"); }
};

// Managers get id 1 and every other role id 2; the login is the same whatever name is passed, so
// two users made here share it.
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
    // Must stay above user and notices: members are built in declaration order and the constructor
    // hands both notifiers these preferences.
    FakePlatform platform;
    // Declared before user because user is constructed with it.
    db::CurrentActor actor;
    state::CurrentUserNotifier user;
    state::AppNoticesNotifier notices;
    state::NavNotifier nav;
    FakeGateway gateway;
    RecordingNavigator navigator;

    // `initial` is the user signed in from the start; nullopt starts with nobody signed in.
    // Notices start from AppNotices::empty().
    explicit ScreenState(std::optional<db::AppUser> initial = std::nullopt)
        : user(actor, *platform.preferences, std::move(initial)),
          notices(*platform.preferences, state::AppNotices::empty()) {}
};

} // namespace sovaliko::testing
