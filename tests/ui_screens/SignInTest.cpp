// Start routing, the sign-in screen, identifier rules, the new-PIN dialog, the account menu and
// the sign-out greeting.

#include "../ui_kit/KitTestSupport.h"
#include "ScreenFakes.h"
#include "support/RunTask.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/PinPad.h"
#include "ui/screens/auth/LoginFormat.h"
#include "ui/screens/auth/LogoutScreen.h"
#include "ui/screens/auth/ManagerLoginScreen.h"
#include "ui/screens/auth/NewPinDialog.h"
#include "ui/shell/SplashRoute.h"
#include "ui/widgets/AccountButton.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace sovaliko::testing {
namespace {

using Target = ui::SplashRoute::Target;

// choose(linked, user, last): linked with a user opens the shell; linked without one opens
// sign-in, prefilled with last when there is one. Unlinked opens sign-in only when a last
// identifier exists, otherwise welcome, even if a user is present.
TEST(SplashRouteTest, RoutingTable) {
    const std::optional<QString> none;
    const std::optional<QString> awa = QStringLiteral("awa");
    const struct {
        bool linked, user;
        std::optional<QString> last;
        ui::SplashRoute expected;
    } cases[] = {
        {true, true, none, {Target::shell, none}},
        {true, true, awa, {Target::shell, none}},
        {true, false, none, {Target::login, none}},
        {true, false, awa, {Target::login, awa}},
        {false, false, none, {Target::welcome, none}},
        {false, true, none, {Target::welcome, none}}, // a user without a link never reaches the shell
        {false, false, awa, {Target::login, awa}},
        {false, true, awa, {Target::login, awa}},
    };
    for (const auto& c : cases) {
        // The trace shows the flags as 0/1 and "-" for a missing identifier.
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(c.linked).arg(c.user).arg(c.last.value_or("-")).toStdString());
        EXPECT_EQ(ui::SplashRoute::choose(c.linked, c.user, c.last), c.expected);
    }
}

// validate returns nullopt when the text is valid and a message otherwise. Blank text after
// trimming is required, "ab" is under 3 characters, and a leading dot or an inner space breaks the
// character rule. Outer spaces and capitals pass validation, and normalize then trims and
// lowercases.
TEST(LoginFormatTest, ValidationMessages) {
    const struct {
        const char* text;
        std::optional<QString> message;
    } cases[] = {
        {"", QStringLiteral("Champ requis")},
        {"   ", QStringLiteral("Champ requis")},
        {"ab", QStringLiteral("3 caractères minimum")},
        {".awa",
         QStringLiteral("Lettres, chiffres, « . », « _ » ou « - » (commence par une lettre ou un chiffre)")},
        {"awa koffi",
         QStringLiteral("Lettres, chiffres, « . », « _ » ou « - » (commence par une lettre ou un chiffre)")},
        {"  Awa.Koffi ", std::nullopt},
        {"a-1_b", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::LoginFormat::validate(QString::fromUtf8(c.text)), c.message) << c.text;
    EXPECT_EQ(ui::LoginFormat::normalize(QStringLiteral("  Awa.KOFFI ")), QStringLiteral("awa.koffi"));
}

// install filters typing: capitals become lowercase, spaces and "!" are dropped, and a 31st
// character is refused. In filterInput the accented capital is dropped rather than lowered, as the
// last check shows.
TEST(LoginFormatTest, TypingRulesInTheField) {
    QLineEdit edit;
    ui::LoginFormat::install(&edit);
    QTest::keyClicks(&edit, QStringLiteral("Awa Kof!fi"));
    EXPECT_EQ(edit.text(), QStringLiteral("awakoffi"));
    edit.clear();
    QTest::keyClicks(&edit, QString(31, QLatin1Char('a')));
    EXPECT_EQ(edit.text().size(), 30) << "a 31st character is refused";
    EXPECT_EQ(ui::LoginFormat::filterInput(QStringLiteral("É.x_Y-9 z")), QStringLiteral(".x_y-9z"));
}

// make() builds a sign-in screen with the fake gateway. startMode true shows the start-mode links
// such as createShop, and prefill fills the identifier.
struct LoginFixture : ScreenState {
    BuzzCounter buzz;
    std::unique_ptr<ui::ManagerLoginScreen> make(bool startMode = true, std::optional<QString> prefill = {}) {
        auto s = std::make_unique<ui::ManagerLoginScreen>(gateway, navigator, prefill, startMode);
        s->resize(800, 700);
        s->show();
        return s;
    }
};

// Letters are refused while typing, and 3 digits fail the 4-digit rule before any gateway call,
// with one alert.
TEST(ManagerLoginTest, ShortPinIsRefusedWithoutCallingTheCloud) {
    LoginFixture f;
    auto screen = f.make(true, QStringLiteral("awa.koffi"));
    QTest::keyClicks(screen->pinField()->edit(), QStringLiteral("12a3"));
    EXPECT_EQ(screen->pinField()->text(), QStringLiteral("123")) << "digits only";
    runTask(screen->submit());
    EXPECT_EQ(screen->pinField()->error(), QStringLiteral("4 chiffres requis"));
    EXPECT_TRUE(f.gateway.calls.isEmpty());
    EXPECT_EQ(f.buzz.feedback->alerts, 1);
}

// The identifier is sent in normal form, and a sign-in that succeeds goes on to enterWorkspace and
// then to the shell.
TEST(ManagerLoginTest, SubmitSendsNormalFormAndOpensTheShell) {
    LoginFixture f;
    auto screen = f.make(true, QStringLiteral("Awa.Koffi"));
    QTest::keyClicks(screen->pinField()->edit(), QStringLiteral("123456"));
    // Typing stops taking digits after the fourth.
    EXPECT_EQ(screen->pinField()->text(), QStringLiteral("1234")) << "at most 4 digits";
    runTask(screen->submit());
    EXPECT_EQ(f.gateway.calls, (QStringList{"loginByCode awa.koffi 1234", "enterWorkspace awa.koffi"}));
    EXPECT_EQ(f.navigator.calls, QStringList{"shell"});
    EXPECT_FALSE(screen->isBusy());
}

// loginByCode throws the configured error: its message is shown, busy is cleared, the button works
// again and nothing opens.
TEST(ManagerLoginTest, CloudErrorIsShownAndBusyCleared) {
    LoginFixture f;
    f.gateway.loginError =
        cloud::ApiException(QStringLiteral("Identifiant ou code PIN incorrect."), "bad_pin");
    auto screen = f.make(true, QStringLiteral("awa"));
    screen->pinField()->setText(QStringLiteral("0000"));
    runTask(screen->submit());
    EXPECT_EQ(screen->errorText(), QStringLiteral("Identifiant ou code PIN incorrect."));
    EXPECT_FALSE(screen->isBusy());
    EXPECT_TRUE(screen->submitButton()->isEnabled());
    EXPECT_TRUE(f.navigator.calls.isEmpty());
}

// The wide split starts at exactly 900, and the typed identifier survives the switch. forgotPin
// passes that identifier on, and only start mode has the createShop button.
TEST(ManagerLoginTest, WideSplitFromNineHundredAndStartModeLinks) {
    LoginFixture f;
    auto screen = f.make(true);
    screen->resize(899, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isWideLayout());
    screen->loginField()->setText(QStringLiteral("awa"));
    screen->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->isWideLayout());
    EXPECT_EQ(screen->loginField()->text(), QStringLiteral("awa")) << "typed text survives the layout change";
    EXPECT_NE(screen->findChild<QPushButton*>(QStringLiteral("createShop")), nullptr);
    screen->findChild<QPushButton*>(QStringLiteral("forgotPin"))->click();
    EXPECT_EQ(f.navigator.calls, QStringList{"forgot awa"});

    auto pushed = f.make(false);
    EXPECT_EQ(pushed->findChild<QPushButton*>(QStringLiteral("createShop")), nullptr);
}

// Entering 1234 moves the dialog to confirmation. A mismatching 4321 clears the second pad and
// shows an error while keeping the first code, and a matching entry then accepts with pin 1234.
TEST(NewPinDialogTest, MismatchKeepsTheFirstCodeAndMatchCloses) {
    BuzzCounter buzz;
    ui::NewPinDialog dialog;
    dialog.show();
    for (int d : {1, 2, 3, 4})
        dialog.firstPad()->pressDigit(d);
    // Pad input is handled after a delay, so each step waits for its effect.
    ASSERT_TRUE(waitUntil([&] { return dialog.onConfirmation(); }));
    for (int d : {4, 3, 2, 1})
        dialog.secondPad()->pressDigit(d);
    ASSERT_TRUE(waitUntil([&] { return dialog.secondPad()->hasError(); }));
    EXPECT_EQ(dialog.secondPad()->code(), QString());
    EXPECT_TRUE(dialog.onConfirmation());
    EXPECT_EQ(dialog.secondPad()->errorText(), QStringLiteral("Les codes ne correspondent pas"));
    for (int d : {1, 2, 3, 4})
        dialog.secondPad()->pressDigit(d);
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(dialog.pin(), QStringLiteral("1234"));
}

// Separators and disabled actions are left out, so the lists below hold only entries a user can
// pick.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isEnabled()) out << a->text();
    return out;
}

// Cashiers get only the PIN change and sign-out; managers get six entries. The logout action
// passes name and login to the navigator, and the button hides once nobody is signed in.
TEST(AccountButtonTest, MenuPerRoleAndHiddenWithoutUser) {
    ScreenState cashier(makeUser(db::UserRole::cashier, QStringLiteral("Koné Ibrahim")));
    ui::AccountButton button(cashier.user, cashier.gateway, cashier.navigator);
    // A two-word name gives the first letter of each word.
    EXPECT_EQ(button.initialsText(), QStringLiteral("KI"));
    EXPECT_EQ(menuTexts(button.buildMenu()), (QStringList{"Changer mon code PIN", "Déconnexion"}));

    ScreenState manager(makeUser(db::UserRole::manager));
    ui::AccountButton managerButton(manager.user, manager.gateway, manager.navigator);
    EXPECT_EQ(menuTexts(managerButton.buildMenu()),
              (QStringList{"Mon maquis (nom, logo)", "Numéro de secours", "Utilisateurs",
                           "Journal des modifications", "Changer mon code PIN", "Déconnexion"}));
    managerButton.trigger(ui::AccountAction::logout);
    EXPECT_EQ(manager.navigator.calls, QStringList{"logout Awa Koffi awa.koffi"});

    manager.user.logout();
    EXPECT_TRUE(managerButton.isHidden());
}

// The greeting uses the first word of the trimmed name; a blank name gives the greeting with no
// name.
TEST(LogoutScreenTest, GreetingUsesFirstWordOfTrimmedName) {
    EXPECT_EQ(ui::LogoutScreen::greeting(QStringLiteral("  Awa Koffi ")), QStringLiteral("À bientôt, Awa !"));
    EXPECT_EQ(ui::LogoutScreen::greeting(QStringLiteral("   ")), QStringLiteral("À bientôt !"));
}

// Showing the screen calls logoutUser, waits at least minimumMs, then opens sign-in in start mode
// prefilled with the gateway's remembered identifier. The 4000 ms limit covers that wait.
TEST(LogoutScreenTest, SignsOutThenOpensSignInWithRememberedIdentifier) {
    ScreenState s(makeUser(db::UserRole::cashier));
    s.gateway.remembered = QStringLiteral("kone");
    ui::LogoutScreen screen(s.gateway, s.navigator, QStringLiteral("Koné"), std::nullopt);
    QElapsedTimer clock;
    clock.start();
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !s.navigator.calls.isEmpty(); }, 4000));
    // 50 ms of slack allows for timer precision.
    EXPECT_GE(clock.elapsed(), ui::LogoutScreen::minimumMs - 50);
    EXPECT_EQ(s.gateway.calls, QStringList{"logoutUser"});
    EXPECT_EQ(s.navigator.calls, QStringList{"login kone start"});
}

} // namespace
} // namespace sovaliko::testing
