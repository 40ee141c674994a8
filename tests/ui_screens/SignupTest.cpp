// The sign-up screen: the debounced availability check and the validation before any cloud call.

#include "../ui_kit/KitTestSupport.h"
#include "ScreenFakes.h"
#include "support/RunTask.h"
#include "ui/kit/AppTextField.h"
#include "ui/screens/auth/SignupScreen.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace sovaliko::testing {
namespace {

using Availability = ui::SignupScreen::Availability;

// Picks out the availability checks the fake gateway has recorded: QStringList::filter keeps each
// call entry that contains "checkLogin", so the size of the result is the number of checks sent.
QStringList checks(const FakeGateway& g) {
    return g.calls.filter(QStringLiteral("checkLogin"));
}

// Typing "aw" leaves the screen idle, while "awa.ko" puts it into the checking state. The two 300
// ms pauses each end before any call is made, so the wait restarts after every keystroke. Only the
// full "awa.koffi" is sent, exactly once, and the canned gateway answers "available".
TEST(SignupTest, OneCheckHalfASecondAfterTheLastKeystroke) {
    ScreenState s;
    ui::SignupScreen screen(s.gateway, s.navigator);
    screen.show();
    QTest::keyClicks(screen.loginField()->edit(), QStringLiteral("aw"));
    EXPECT_FALSE(screen.isChecking()) << "no check before the identifier matches the pattern";
    QTest::keyClicks(screen.loginField()->edit(), QStringLiteral("a.ko"));
    EXPECT_TRUE(screen.isChecking());
    QTest::qWait(300);
    QTest::keyClicks(screen.loginField()->edit(), QStringLiteral("ffi"));
    QTest::qWait(300);
    EXPECT_TRUE(checks(s.gateway).isEmpty()) << "each keystroke restarts the wait";
    // ASSERT rather than EXPECT, so a wait that times out stops the test before the call list is
    // compared.
    ASSERT_TRUE(waitUntil([&] { return !screen.isChecking(); }));
    EXPECT_EQ(checks(s.gateway), QStringList{"checkLogin awa.koffi"});
    EXPECT_EQ(screen.availability(), Availability::available);
}

// The answer for "awa" is delayed 400 ms and says "taken". By the time it arrives the field reads
// "awa2". Both calls still reach the gateway, but the final state must come from the "awa2"
// answer, so the earlier one is ignored rather than cancelled.
TEST(SignupTest, LateAnswerForAnEarlierIdentifierIsDropped) {
    ScreenState s;
    s.gateway.checkDelayMs = 400;
    s.gateway.taken = QStringList{"awa"};
    ui::SignupScreen screen(s.gateway, s.navigator);
    screen.show();
    QTest::keyClicks(screen.loginField()->edit(), QStringLiteral("awa"));
    ASSERT_TRUE(waitUntil([&] { return checks(s.gateway).size() == 1; }));
    // The answer for "awa" (taken) is still on its way when the field changes.
    QTest::keyClicks(screen.loginField()->edit(), QStringLiteral("2"));
    // The longer timeout leaves room for two answers that are each delayed by 400 ms, plus the
    // wait after the last keystroke.
    ASSERT_TRUE(waitUntil([&] { return !screen.isChecking(); }, 4000));
    EXPECT_EQ(checks(s.gateway), (QStringList{"checkLogin awa", "checkLogin awa2"}));
    EXPECT_EQ(screen.availability(), Availability::available);
}

// Three faults are present at once: a one-letter shop name, an identifier the gateway reports as
// taken, and a confirmation that differs from the PIN. Submitting must flag every field, make no
// login call and raise exactly one alert.
TEST(SignupTest, TakenIdentifierAndShortShopNameRefusedWithoutSignup) {
    BuzzCounter buzz;
    ScreenState s;
    s.gateway.taken = QStringList{"awa.koffi"};
    ui::SignupScreen screen(s.gateway, s.navigator);
    screen.show();
    screen.shopField()->setText(QStringLiteral("A"));
    screen.managerField()->setText(QStringLiteral("Awa Koffi"));
    QTest::keyClicks(screen.loginField()->edit(), QStringLiteral("awa.koffi"));
    // The taken answer has to be in before submitting, so that the login field's error comes from
    // the availability check.
    ASSERT_TRUE(waitUntil([&] { return screen.availability() == Availability::taken; }));
    screen.pinField()->setText(QStringLiteral("1234"));
    screen.confirmField()->setText(QStringLiteral("1243"));
    // runTask drives the submit coroutine to completion, so every assertion below sees its final
    // effects.
    runTask(screen.submit());
    EXPECT_EQ(screen.shopField()->error(), QStringLiteral("Champ requis"));
    EXPECT_EQ(screen.loginField()->error(), QStringLiteral("Identifiant déjà pris"));
    EXPECT_EQ(screen.confirmField()->error(), QStringLiteral("Différent"));
    EXPECT_EQ(s.gateway.calls.filter("loginByCode").size(), 0);
    EXPECT_EQ(buzz.feedback->alerts, 1);
}

} // namespace
} // namespace sovaliko::testing
