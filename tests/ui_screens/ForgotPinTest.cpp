// PIN reset by SMS: identifier check before any request, the resend countdown, the new PIN
// checks and the sign-in that follows.

#include "../ui_kit/KitTestSupport.h"
#include "ScreenFakes.h"
#include "support/RunTask.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/SnackBar.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/ForgotPinScreen.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace sovaliko::testing {
namespace {

// The screen inside a window that has a messenger, as on the till.
struct ResetFixture {
    // Declared first so it is destroyed last, after the window has deleted the screen that was
    // given s.gateway and s.navigator.
    ScreenState s;
    QWidget window;
    // The messenger on the window is where snack() reads the confirmation message.
    ui::SnackBarMessenger messenger{&window};
    ui::ForgotPinScreen* screen;
    explicit ResetFixture(const QString& prefill = QStringLiteral("awa.koffi"))
        : screen(new ui::ForgotPinScreen(s.gateway, s.navigator, prefill, &window)) {
        window.resize(600, 800);
        screen->resize(600, 800);
        window.show();
    }
    QString snack() const { return messenger.current() ? messenger.current()->text() : QString(); }
};

TEST(ForgotPinTest, InvalidIdentifierBuzzesWithoutAnyRequest) {
    // Empty, too short and starting with a dot are each refused with the same message.
    for (const QString& typed : {QString(), QStringLiteral("aw"), QStringLiteral(".awa")}) {
        SCOPED_TRACE(typed.toStdString());
        BuzzCounter buzz;
        ResetFixture f(typed);
        runTask(f.screen->sendCode());
        EXPECT_EQ(f.screen->errorText(), QStringLiteral("Entre ton identifiant."));
        // The check happens before any gateway call.
        EXPECT_TRUE(f.s.gateway.calls.isEmpty());
        EXPECT_EQ(buzz.feedback->alerts, 1);
        EXPECT_FALSE(f.screen->codeSent());
    }
}

TEST(ForgotPinTest, SentCodeLocksIdentifierAndHoldsResendForSixtySeconds) {
    // Surrounding spaces and capitals are dropped before the request, so the gateway sees
    // awa.koffi.
    ResetFixture f(QStringLiteral("  Awa.Koffi "));
    runTask(f.screen->sendCode());
    EXPECT_EQ(f.s.gateway.calls, QStringList{"pinResetStart awa.koffi"});
    ASSERT_TRUE(f.screen->codeSent());
    EXPECT_EQ(f.screen->introText(),
              QStringLiteral("Code envoyé par SMS au 07 •• •• •• 11. Il est valable 10 minutes.\n"
                             "Choisis ensuite ton nouveau code PIN (Awa Koffi)."));
    EXPECT_FALSE(f.screen->loginField()->isEnabled());
    EXPECT_TRUE(f.screen->codeField()->isVisible());
    EXPECT_EQ(f.screen->resendButton()->text(), QStringLiteral("Renvoyer le code (60s)"));
    EXPECT_FALSE(f.screen->resendButton()->isEnabled());

    // Run the countdown fast: it goes down one second per tick and stops at 0.
    f.screen->setTickInterval(5);
    // Checked halfway, so the button is seen disabled with the live count in its label.
    ASSERT_TRUE(waitUntil([&] { return f.screen->secondsLeft() <= 30; }));
    EXPECT_FALSE(f.screen->resendButton()->isEnabled());
    EXPECT_EQ(f.screen->resendButton()->text(),
              QStringLiteral("Renvoyer le code (%1s)").arg(f.screen->secondsLeft()));
    ASSERT_TRUE(waitUntil([&] { return f.screen->secondsLeft() == 0; }));
    // Extra ticks after 0 must not take the count below zero.
    QTest::qWait(30);
    EXPECT_EQ(f.screen->secondsLeft(), 0) << "the countdown stops at 0";
    EXPECT_EQ(f.screen->resendButton()->text(), QStringLiteral("Renvoyer le code"));
    ASSERT_TRUE(f.screen->resendButton()->isEnabled());

    // Sending again restarts the full minute.
    f.screen->setTickInterval(1000);
    QTest::mouseClick(f.screen->resendButton(), Qt::LeftButton);
    // The click does not wait for the resend, so the test waits for the second gateway call.
    ASSERT_TRUE(waitUntil([&] { return f.s.gateway.calls.size() == 2; }));
    EXPECT_EQ(f.s.gateway.calls.last(), QStringLiteral("pinResetStart awa.koffi"));
    EXPECT_EQ(f.screen->secondsLeft(), 60);
    EXPECT_FALSE(f.screen->resendButton()->isEnabled());
}

TEST(ForgotPinTest, RefusedRequestShowsCloudMessageAndStaysOnFirstStep) {
    ResetFixture f;
    // The start call fails with this cloud error, and its message is shown as is.
    f.s.gateway.resetStartError = cloud::ApiException(
        QStringLiteral("Aucun numéro de secours pour ce maquis."), QStringLiteral("no_phone"));
    runTask(f.screen->sendCode());
    EXPECT_EQ(f.screen->errorText(), QStringLiteral("Aucun numéro de secours pour ce maquis."));
    EXPECT_FALSE(f.screen->codeSent());
    EXPECT_EQ(f.screen->secondsLeft(), 0) << "no countdown without a sent code";
    EXPECT_TRUE(f.screen->sendButton()->isEnabled());
    EXPECT_TRUE(f.screen->loginField()->isEnabled());
}

TEST(ForgotPinTest, NewPinChecksRefuseBeforeAnyCloudCall) {
    struct Case {
        const char* code;
        const char* pin;
        const char* confirm;
        const char* codeError;
        const char* pinError;
        const char* confirmError;
    };
    // Each row breaks one rule: a 5-digit SMS code, a 3-digit PIN, or a confirmation that differs.
    const Case cases[] = {
        {"12345", "4321", "4321", "6 chiffres requis", "", ""},
        {"123456", "432", "432", "", "4 chiffres requis", ""},
        {"123456", "4321", "4312", "", "", "Les deux codes PIN sont différents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::string(" ") + c.pin + " " + c.confirm);
        BuzzCounter buzz;
        ResetFixture f;
        runTask(f.screen->sendCode());
        // Only calls made by confirm() should count, so the start call is dropped.
        f.s.gateway.calls.clear();
        f.screen->codeField()->setText(QString::fromUtf8(c.code));
        f.screen->newPinField()->setText(QString::fromUtf8(c.pin));
        f.screen->confirmField()->setText(QString::fromUtf8(c.confirm));
        runTask(f.screen->confirm());
        EXPECT_EQ(f.screen->codeField()->error(), QString::fromUtf8(c.codeError));
        EXPECT_EQ(f.screen->newPinField()->error(), QString::fromUtf8(c.pinError));
        EXPECT_EQ(f.screen->confirmField()->error(), QString::fromUtf8(c.confirmError));
        EXPECT_TRUE(f.s.gateway.calls.isEmpty());
        // One alert for each refused attempt.
        EXPECT_EQ(buzz.feedback->alerts, 1);
    }
}

TEST(ForgotPinTest, ConfirmedResetSignsInWithTheNewPin) {
    ResetFixture f;
    runTask(f.screen->sendCode());
    f.screen->codeField()->setText(QStringLiteral("123456"));
    f.screen->newPinField()->setText(QStringLiteral("4321"));
    QTest::keyClicks(f.screen->confirmField()->edit(), QStringLiteral("4321"));
    QTest::keyClick(f.screen->confirmField()->edit(), Qt::Key_Return); // Enter submits
    // Waits for the navigation to the shell that follows the reset and the sign-in.
    ASSERT_TRUE(waitUntil([&] { return f.s.navigator.calls.contains("shell"); }));
    // The reset is confirmed with the identifier, the SMS code and the new PIN, and then the
    // workspace is entered with the same identifier.
    EXPECT_EQ(f.s.gateway.calls,
              (QStringList{"pinResetStart awa.koffi", "pinResetConfirm awa.koffi 123456 4321",
                           "enterWorkspace awa.koffi"}));
    EXPECT_EQ(f.snack(), QStringLiteral("Nouveau code PIN enregistré"));
}

TEST(ForgotPinTest, WrongCodeShowsCloudMessageAndKeepsTheScreen) {
    ResetFixture f;
    runTask(f.screen->sendCode());
    // Set after sendCode, so only the confirmation fails.
    f.s.gateway.resetConfirmError =
        cloud::ApiException(QStringLiteral("Code incorrect ou expiré."), QStringLiteral("wrong_otp"));
    f.screen->codeField()->setText(QStringLiteral("000000"));
    f.screen->newPinField()->setText(QStringLiteral("4321"));
    f.screen->confirmField()->setText(QStringLiteral("4321"));
    runTask(f.screen->confirm());
    EXPECT_EQ(f.screen->errorText(), QStringLiteral("Code incorrect ou expiré."));
    // After the failure the screen is no longer busy, and the button can be pressed again.
    EXPECT_FALSE(f.screen->isBusy());
    EXPECT_TRUE(f.screen->confirmButton()->isEnabled());
    EXPECT_FALSE(f.s.navigator.calls.contains("shell"));
    EXPECT_TRUE(f.snack().isEmpty());
}

} // namespace
} // namespace sovaliko::testing
