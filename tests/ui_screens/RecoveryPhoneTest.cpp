// The recovery number: what the cloud holds, the SMS check loop on saving, and removal.

#include "../ui_kit/KitTestSupport.h"
#include "ScreenFakes.h"
#include "support/RunTask.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/SnackBar.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/RecoveryPhoneScreen.h"

#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace sovaliko::testing {
namespace {

using Current = ui::RecoveryPhoneScreen::Current;

// One record per code prompt: the masked number shown, and the error text passed with it, empty
// when none was passed.
struct AskedCode {
    QString masked;
    QString error;
};

// Builds a RecoveryPhoneScreen on the fake gateway and navigator inside a shown window and answers
// its SMS prompts from `answers`, logging each prompt in `asked`. Gateway fields and answers must
// be set before open(), because the number is first read during open().
struct PhoneFixture {
    ScreenState s;
    QWidget window;
    // Parented to the same window as the screen; snack() reads the message currently shown through
    // it.
    ui::SnackBarMessenger messenger{&window};
    std::unique_ptr<ui::RecoveryPhoneScreen> screen;
    QList<AskedCode> asked;
    QStringList answers; // what the person types in the SMS dialog, in turn ("" cancels)

    void open() {
        screen = std::make_unique<ui::RecoveryPhoneScreen>(s.gateway, s.navigator, &window);
        // An empty answer, or running out of answers, returns nullopt, which the screen takes as a
        // cancelled dialog; answers {"111111", ""} mean one wrong code then a cancel.
        screen->setOtpAsker([this](const QString& masked, const std::optional<QString>& error) {
            asked << AskedCode{masked, error.value_or(QString())};
            const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
            return answer.isEmpty() ? std::nullopt : std::optional(answer);
        });
        window.show();
        // An ASSERT in a helper only returns from open(), so the calling test carries on and its
        // own checks fail too if the first load never settles.
        ASSERT_TRUE(waitUntil([&] { return screen->current() != Current::loading; }));
    }
    QString snack() const { return messenger.current() ? messenger.current()->text() : QString(); }
};

// Table of first loads: a held number, none held, an ApiException whose message is shown as it is,
// and any other exception, which is replaced by a fixed message.
TEST(RecoveryPhoneTest, ShowsWhatTheCloudHolds) {
    struct Case {
        const char* name;
        std::optional<QString> held;
        std::function<void()> failure;
        Current expected;
        QString shown;
    };
    const Case cases[] = {
        {"number", QStringLiteral("+2250708091011"), {}, Current::number, QStringLiteral("+2250708091011")},
        {"none", std::nullopt, {}, Current::none, QString()},
        {"cloud error", std::nullopt,
         [] { throw cloud::ApiException(QStringLiteral("Session expirée."), QStringLiteral("auth")); },
         Current::failed, QStringLiteral("Session expirée.")},
        {"other failure", std::nullopt, [] { throw std::runtime_error("socket"); }, Current::failed,
         QStringLiteral("Impossible de joindre le serveur.")},
    };
    // A fresh fixture per case keeps gateway fields and logged calls from leaking between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneFixture f;
        f.s.gateway.heldPhone = c.held;
        f.s.gateway.readFailure = c.failure;
        f.open();
        EXPECT_EQ(f.screen->current(), c.expected);
        // A failed load is read through loadError(); the other states through currentNumber(),
        // which is empty when nothing is held.
        if (c.expected == Current::failed)
            EXPECT_EQ(f.screen->loadError(), c.shown);
        else
            EXPECT_EQ(f.screen->currentNumber(), c.shown);
    }
}

// The screen's own check rejects "07 08", so the initial read is the only gateway call: no
// phoneOtpStart and no setRecoveryPhone.
TEST(RecoveryPhoneTest, NumberRefusedLocallyNeverReachesTheCloud) {
    PhoneFixture f;
    f.open();
    f.screen->phoneField()->setText(QStringLiteral("07 08"));
    runTask(f.screen->save());
    EXPECT_EQ(f.screen->errorText(), QStringLiteral("Numéro invalide."));
    EXPECT_EQ(f.s.gateway.calls, QStringList{"recoveryPhone"});
}

// The gateway asks for an SMS check and accepts only "222222"; the first answer is wrong, so the
// screen has to catch wrong_otp, prompt again with an error text and retry with the second answer.
TEST(RecoveryPhoneTest, WrongSmsCodeAsksAgainThenSavesAndReloads) {
    PhoneFixture f;
    f.s.gateway.maskedPhone = QStringLiteral("07 •• •• •• 11");
    f.s.gateway.expectedOtp = QStringLiteral("222222");
    f.answers = QStringList{"111111", "222222"};
    f.open();
    // Outer spaces are trimmed before sending and inner spaces are kept, as the logged calls show.
    f.screen->phoneField()->setText(QStringLiteral(" 07 08 09 10 11 "));
    runTask(f.screen->save());
    ASSERT_EQ(f.asked.size(), 2);
    EXPECT_EQ(f.asked[0].masked, QStringLiteral("07 •• •• •• 11"));
    EXPECT_TRUE(f.asked[0].error.isEmpty());
    EXPECT_EQ(f.asked[1].error, QStringLiteral("Code incorrect, vérifie le SMS."));
    // Both attempts send the same trimmed number, each with the code typed at that prompt.
    EXPECT_EQ(
        f.s.gateway.calls.filter("setRecoveryPhone"),
        (QStringList{"setRecoveryPhone 07 08 09 10 11 111111", "setRecoveryPhone 07 08 09 10 11 222222"}));
    // The saved number shows only after the screen reloads it, so the test waits instead of
    // reading the state at once.
    ASSERT_TRUE(waitUntil([&] { return f.screen->current() == Current::number; }));
    EXPECT_EQ(f.screen->currentNumber(), QStringLiteral("07 08 09 10 11"));
    EXPECT_TRUE(f.screen->phoneField()->text().isEmpty());
    EXPECT_EQ(f.snack(), QStringLiteral("Numéro de secours enregistré."));
    EXPECT_FALSE(f.screen->isBusy());
}

// A wrong code and then a cancel: the fake never stores the new number, and the screen keeps the
// number it loaded in open().
TEST(RecoveryPhoneTest, CancelledSmsCheckLeavesTheOldNumber) {
    PhoneFixture f;
    f.s.gateway.heldPhone = QStringLiteral("0101010101");
    f.s.gateway.maskedPhone = QStringLiteral("07 •• •• •• 11");
    f.s.gateway.expectedOtp = QStringLiteral("222222");
    f.answers = QStringList{"111111", ""}; // wrong code, then the dialog is cancelled
    f.open();
    f.screen->phoneField()->setText(QStringLiteral("0708091011"));
    runTask(f.screen->save());
    // The cancel at the second prompt ends the loop, so no third prompt is made.
    EXPECT_EQ(f.asked.size(), 2);
    EXPECT_EQ(f.s.gateway.heldPhone, QStringLiteral("0101010101"));
    EXPECT_EQ(f.screen->currentNumber(), QStringLiteral("0101010101"));
    EXPECT_EQ(f.screen->phoneField()->text(), QStringLiteral("0708091011")) << "what was typed stays";
    EXPECT_TRUE(f.snack().isEmpty());
    EXPECT_FALSE(f.screen->isBusy());
}

// With maskedPhone unset, phoneOtpStart returns nullopt and the screen saves with no code, logged
// as "-". setPhoneError then throws a non-code ApiException; its message is shown and the save
// button works again.
TEST(RecoveryPhoneTest, NoSmsCheckWhenTheCloudAsksNoneAndOtherErrorsAreShown) {
    PhoneFixture f;
    f.s.gateway.setPhoneError =
        cloud::ApiException(QStringLiteral("Réservé aux gérants."), QStringLiteral("forbidden"));
    f.open();
    f.screen->phoneField()->setText(QStringLiteral("0708091011"));
    runTask(f.screen->save());
    EXPECT_TRUE(f.asked.isEmpty());
    EXPECT_EQ(f.s.gateway.calls.filter("setRecoveryPhone"), QStringList{"setRecoveryPhone 0708091011 -"});
    EXPECT_EQ(f.screen->errorText(), QStringLiteral("Réservé aux gérants."));
    EXPECT_TRUE(f.screen->saveButton()->isEnabled());
}

// While the confirmer answers false, remove() writes nothing; the second half goes through a real
// click with the confirmer answering true.
TEST(RecoveryPhoneTest, RemovalOnlyAfterConfirmation) {
    PhoneFixture f;
    f.s.gateway.heldPhone = QStringLiteral("0708091011");
    f.open();
    bool answer = false;
    f.screen->setRemoveConfirmer([&] { return answer; });
    runTask(f.screen->remove());
    EXPECT_TRUE(f.s.gateway.calls.filter("setRecoveryPhone").isEmpty());
    EXPECT_EQ(f.screen->current(), Current::number);

    answer = true;
    // The click starts the removal without waiting for it, so the test waits for Current::none.
    QTest::mouseClick(f.screen->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.screen->current() == Current::none; }));
    // Removal sends an empty number with no code, which clears heldPhone in the fake.
    EXPECT_EQ(f.s.gateway.calls.filter("setRecoveryPhone"), QStringList{"setRecoveryPhone '' -"});
    EXPECT_EQ(f.snack(), QStringLiteral("Numéro de secours retiré."));
}

} // namespace
} // namespace sovaliko::testing
