// Shows one screen of the till over canned answers, to look at it without a cloud or a database.
// `--screenshot FILE` saves the window (with any dialog or menu over it) and quits.
//
//   screen-gallery --page welcome|login|signup|forgot|forgot-code|recovery|shop|shell-manager|
//                         shell-cashier|account-menu|pin-dialog|update|home
//                  [--size WxH] [--screenshot FILE]

#include "build_settings.h"
#include "cloud/ApiException.h"
#include "db/CurrentActor.h"
#include "platform/AppDirectories.h"
#include "platform/FilePicker.h"
#include "platform/Preferences.h"
#include "platform/UrlLauncher.h"
#include "state/AppNoticesNotifier.h"
#include "state/CurrentUserNotifier.h"
#include "state/LastSyncNotifier.h"
#include "state/NavNotifier.h"
#include "state/ShopSettingsNotifier.h"
#include "state/ShopSettingsStore.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/FrenchTranslations.h"
#include "ui/kit/PageStack.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/screens/auth/ForgotPinScreen.h"
#include "ui/screens/auth/ManagerLoginScreen.h"
#include "ui/screens/auth/NewPinDialog.h"
#include "ui/screens/auth/RecoveryPhoneScreen.h"
#include "ui/screens/auth/SignupScreen.h"
#include "ui/screens/auth/WelcomeScreen.h"
#include "ui/screens/saas/ForcedUpdateScreen.h"
#include "ui/screens/settings/ShopSettingsScreen.h"
#include "ui/shell/AppNavigator.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/HomeTab.h"
#include "ui/shell/TabPage.h"
#include "ui/widgets/AccountButton.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QEventLoop>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace sovaliko;
using namespace sovaliko::ui;

namespace {

// Preferences held in a map for the life of the process. Nothing is written to disk, so each run
// starts empty.
class MemoryPreferences : public platform::Preferences {
public:
    std::optional<QVariant> value(const QString& key) const override {
        // An absent key returns an empty optional, which keeps it distinct from a key that holds a
        // null QVariant.
        return _values.contains(key) ? std::optional(_values.value(key)) : std::nullopt;
    }
    void setValue(const QString& key, const QVariant& v) override { _values[key] = v; }
    void remove(const QString& key) override { _values.remove(key); }
    QStringList keys() const override { return _values.keys(); }

private:
    QMap<QString, QVariant> _values;
};

// Support and temp paths both point at one QTemporaryDir. By default that directory is deleted
// when this object is destroyed, at the end of main.
class ScratchDirectories : public platform::AppDirectories {
public:
    QString supportDir() const override { return _dir.path(); }
    QString tempDir() const override { return _dir.path(); }

private:
    QTemporaryDir _dir;
};

// Every picker call completes at once with no path, just as if the user had cancelled.
class NoPicker : public platform::FilePicker {
public:
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> pickImage() override { co_return std::nullopt; }
};

class NoLauncher : public platform::UrlLauncher {
public:
    // No URL is opened. Every launch reports failure.
    bool launch(const QUrl&) override { return false; }
};

// Canned cloud answers: every call succeeds at once.
class CannedGateway : public AccountGateway {
public:
    // The returned CodeLogin carries back the login it was given, with every other field left
    // default-constructed.
    QCoro::Task<cloud::CodeLogin> loginByCode(QString login, QString) override {
        cloud::CodeLogin result;
        result.login = login;
        co_return result;
    }
    QCoro::Task<std::optional<db::AppUser>> enterWorkspace(cloud::CodeLogin) override {
        co_return std::nullopt;
    }
    QCoro::Task<cloud::PinResetInfo> pinResetStart(QString) override {
        // Start-of-reset info with a masked phone, a name and the value 10. The forgot-code page
        // relies on this to have something to show after sendCode.
        co_return cloud::PinResetInfo{QStringLiteral("07 •• •• •• 11"), QStringLiteral("Awa Koffi"), 10};
    }
    QCoro::Task<cloud::CodeLogin> pinResetConfirm(QString, QString, QString) override {
        co_return cloud::CodeLogin{};
    }
    // Every identifier is reported as available, so the signup screen never shows a taken error
    // here.
    QCoro::Task<bool> checkLogin(QString) override { co_return true; }
    QCoro::Task<std::optional<QString>> phoneOtpStart(QString) override { co_return std::nullopt; }
    QCoro::Task<void> signupStart(cloud::SignupRequest) override { co_return; }
    QCoro::Task<std::optional<QString>> recoveryPhone() override {
        co_return QStringLiteral("+225 07 08 09 10 11");
    }
    QCoro::Task<std::optional<QString>> setRecoveryPhone(QString phone, std::optional<QString>) override {
        co_return phone;
    }
    QCoro::Task<void> changeMyPin(QString) override { co_return; }
    QCoro::Task<void> logoutUser() override { co_return; }
    QCoro::Task<void> refreshIfOnline() override { co_return; }
    std::optional<QString> lastLogin() const override { return std::nullopt; }
};

// Every navigation request is ignored, so pressing buttons on a screen leaves the gallery on that
// same screen.
class NullNavigator : public AppNavigator {
public:
    void openShell() override {}
    void openLogin(std::optional<QString>, bool) override {}
    void openWelcome() override {}
    void openSignup() override {}
    void openForgotPin(const QString&) override {}
    void openRecoveryPhone() override {}
    void openShopSettings() override {}
    void openUsers() override {}
    void openAuditLog() override {}
    void openLogout(const QString&, std::optional<QString>) override {}
    void back(QWidget*) override {}
};

// The sync action completes immediately without doing anything.
QCoro::Task<void> noSync() {
    co_return;
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window with the visible dialogs centred over it and menus at their place.
QImage capture(QWidget* window) {
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible()) continue;
        const QImage popup = top->grab().toImage();
        if (qobject_cast<QDialog*>(top))
            painter.drawImage((image.width() - popup.width()) / 2, (image.height() - popup.height()) / 2,
                              popup);
        else if (qobject_cast<QMenu*>(top))
            painter.drawImage(top->geometry().topLeft() - window->geometry().topLeft(), popup);
    }
    return image;
}

// A manager gets id 1 and "Awa Koffi", and any other role gets id 2 and "Yao Kouassi". Both share
// the login "awa.koffi".
db::AppUser person(db::UserRole role) {
    db::AppUser u;
    u.id = role == db::UserRole::manager ? 1 : 2;
    u.name = role == db::UserRole::manager ? QStringLiteral("Awa Koffi") : QStringLiteral("Yao Kouassi");
    u.role = role;
    u.login = QStringLiteral("awa.koffi");
    return u;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    AppTheme::apply(app);
    installFrenchTranslations(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("page"), QStringLiteral("Screen to show."), QStringLiteral("name"),
                      QStringLiteral("home")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"),
                      QStringLiteral("1280x800")});
    parser.addOption(
        {QStringLiteral("screenshot"), QStringLiteral("Save a PNG and quit."), QStringLiteral("file")});
    parser.process(app);
    const QStringList size = parser.value(QStringLiteral("size")).split(u'x');
    const int width = size.value(0).toInt() > 0 ? size.value(0).toInt() : 1280;
    const int height = size.value(1).toInt() > 0 ? size.value(1).toInt() : 800;
    const QString page = parser.value(QStringLiteral("page"));

    MemoryPreferences preferences;
    ScratchDirectories directories;
    NoPicker picker;
    NoLauncher launcher;
    CannedGateway gateway;
    NullNavigator navigator;
    db::CurrentActor actor;
    // Only "shell-cashier" signs in a cashier. Every other page runs as the manager.
    const bool cashier = page == QLatin1String("shell-cashier");
    state::CurrentUserNotifier user(actor, preferences,
                                    person(cashier ? db::UserRole::cashier : db::UserRole::manager));
    state::AppNoticesNotifier notices(preferences, state::AppNotices::empty());
    state::NavNotifier nav;
    // The last sync is set three hours before start-up, and the clock lambda reports the real
    // current time, so the home tab has a three-hour gap to show.
    const QDateTime lastSyncAt = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    state::LastSyncNotifier lastSync(
        preferences, [] { return QDateTime::currentDateTimeUtc(); }, lastSyncAt);
    state::ShopSettingsStore store(preferences, directories);
    // The settings come from a store backed by the in-memory preferences and the scratch
    // directory, so a fresh run starts from whatever load() returns when nothing has been saved.
    state::ShopSettingsNotifier shop(store, store.load());
    // The announcements are applied only for "home" and for pages starting with "shell". The other
    // screens start with the empty notices.
    if (page == QLatin1String("home") || page.startsWith(QLatin1String("shell"))) {
        state::AppAnnouncement promo{
            QStringLiteral("p1"), QStringLiteral("Nouveau : le rapport du jour s'envoie sur WhatsApp."),
            QStringLiteral("promo"), QStringLiteral("https://sovaliko.example/nouveautes")};
        state::AppAnnouncement info{QStringLiteral("i1"),
                                    QStringLiteral("Maintenance du serveur dimanche à 3 h."),
                                    QStringLiteral("info"), std::nullopt};
        notices.apply({promo, info}, 0, 0, QStringLiteral("https://sovaliko.example"));
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Sovaliko — galerie des écrans"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(width, height);
    auto* stack = new PageStack(&window);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stack);
    // The messenger is parented to the window, which owns it, so no pointer is kept.
    new SnackBarMessenger(&window);

    // These pointers stay null unless their screen is built. The steps after show() test them
    // before doing anything that needs that screen.
    ForgotPinScreen* forgot = nullptr;
    AppShell* shell = nullptr;
    if (page == QLatin1String("welcome")) {
        stack->push(new WelcomeScreen(navigator));
    } else if (page == QLatin1String("login")) {
        stack->push(new ManagerLoginScreen(gateway, navigator, QStringLiteral("awa.koffi"), false));
    } else if (page == QLatin1String("signup")) {
        stack->push(new SignupScreen(gateway, navigator));
    } else if (page.startsWith(QLatin1String("forgot"))) {
        forgot = new ForgotPinScreen(gateway, navigator, QStringLiteral("awa.koffi"));
        stack->push(forgot);
    } else if (page == QLatin1String("recovery")) {
        stack->push(new RecoveryPhoneScreen(gateway, navigator));
    } else if (page == QLatin1String("shop")) {
        stack->push(new ShopSettingsScreen(shop, store, &picker, navigator));
    } else if (page == QLatin1String("update")) {
        stack->push(
            new ForcedUpdateScreen(QStringLiteral("https://sovaliko.example/telecharger"), &launcher));
    } else {
        // Every other page name ends up here, including "home", both shell pages, "account-menu",
        // "pin-dialog" and unknown names. nullptr fills the sixth service slot.
        AppShell::Services services{user,      notices, nav,       gateway,
                                    navigator, nullptr, &launcher, build::kBuildNumber};
        // The factory fills only the dashboard tab, so every other tab has no page set here. It
        // captures main's locals by reference, and those live until main returns.
        shell = new AppShell(services, [&](state::AppTab tab, TabPage* tabPage) {
            if (tab != state::AppTab::dashboard) return;
            auto* home = new HomeTab(notices, &launcher, lastSync, [] { return noSync(); });
            // The sync status is given a pending count of 3, so the page shows work waiting to be
            // sent.
            home->syncStatus()->setPendingCount(3);
            tabPage->setPage(0, home);
        });
        shell->setLowStockCount(2);
        stack->push(shell);
    }
    window.show();
    settle(100);

    // Sends the code through the canned gateway, then waits 50 ms for the reply before typing a
    // code into the field.
    if (forgot && page == QLatin1String("forgot-code")) {
        forgot->sendCode();
        settle(50);
        forgot->codeField()->setText(QStringLiteral("482913"));
    } else if (page == QLatin1String("account-menu") && shell) {
        // Uses the first AccountButton found under the shell's current page. If there is none, no
        // menu is opened.
        if (auto* button = shell->currentPage()->findChild<AccountButton*>()) {
            QMenu* menu = button->buildMenu();
            // Lines up the menu's right edge with the button's right edge, 4 px below the button,
            // in global coordinates. capture later turns that position back into window
            // coordinates.
            menu->popup(button->mapToGlobal(
                QPoint(button->width() - menu->sizeHint().width(), button->height() + 4)));
        }
    } else if (page == QLatin1String("pin-dialog")) {
        // The dialog opens over whatever page was built. For "pin-dialog" that is the shell,
        // because the name matches no screen above.
        auto* dialog = new NewPinDialog(&window);
        dialog->show();
    }

    if (parser.isSet(QStringLiteral("screenshot"))) {
        // The wait is 700 ms, 100 ms longer than in the kit gallery. A failed write gives a
        // warning and exit code 1, and the event loop is never entered.
        settle(700);
        const QString file = parser.value(QStringLiteral("screenshot"));
        if (!capture(&window).save(file)) {
            qWarning("cannot write %s", qPrintable(file));
            return 1;
        }
        return 0;
    }
    return app.exec();
}
