// "Mon maquis": saving the form, and the logo picked, replaced and dropped with its files.

#include "../ui_kit/KitTestSupport.h"
#include "ScreenFakes.h"
#include "platform/FilePicker.h"
#include "state/ShopSettingsNotifier.h"
#include "state/ShopSettingsStore.h"
#include "support/RunTask.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/SnackBar.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/settings/ShopLogo.h"
#include "ui/screens/settings/ShopSettingsScreen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sovaliko::testing {
namespace {

// Only pickImage answers, taking `images` in order. An empty list or a nullopt entry answers
// nullopt, as a cancelled pick would; openFile and saveFile always answer nullopt.
class QueuedPicker : public platform::FilePicker {
public:
    QList<std::optional<QString>> images; // answered in turn
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> pickImage() override {
        co_return images.isEmpty() ? std::nullopt : images.takeFirst();
    }
};

// Store and notifier share the fake platform's preferences and directories, and the notifier
// starts from what the store loads, so a fresh fixture starts from the defaults. Declaration order
// builds platform, then store, then settings.
struct ShopFixture {
    FakePlatform platform;
    state::ShopSettingsStore store{*platform.preferences, *platform.directories};
    state::ShopSettingsNotifier settings{store, store.load()};
    QueuedPicker picker;
    RecordingNavigator navigator;
    QTemporaryDir sources;
    QWidget window;
    ui::SnackBarMessenger messenger{&window};
    ui::ShopSettingsScreen* screen = nullptr;

    void open() {
        // The window owns the screen as its parent and deletes it, so the raw pointer is never
        // deleted here.
        screen = new ui::ShopSettingsScreen(settings, store, &picker, navigator, &window);
        window.resize(600, 900);
        screen->resize(600, 900);
        window.show();
    }
    // Writes a solid JPG of the given size into the temporary dir, which is removed with the
    // fixture; the file name depends only on the size, so two calls with one size write the same
    // file.
    QString picture(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = sources.filePath(QStringLiteral("pic_%1x%2.jpg").arg(w).arg(h));
        image.save(path, "JPG");
        return path;
    }
    QString snack() const { return messenger.current() ? messenger.current()->text() : QString(); }
    // Reads the logo path straight from preferences rather than the notifier, to check what was
    // actually persisted.
    std::optional<QString> storedLogo() const {
        return platform.preferences->getString(QString::fromLatin1(state::ShopSettingsStore::kLogoPath));
    }
};

// A blank name sets a field error, gives one alert buzz and writes nothing. Real values are then
// trimmed, and subtitleLine joins subtitle and phone with " • ", as the expected line shows.
TEST(ShopSettingsTest, SavesTrimmedFieldsAndRefusesABlankName) {
    BuzzCounter buzz;
    ShopFixture f;
    f.open();
    EXPECT_EQ(f.screen->nameField()->text(), QStringLiteral("Sovaliko"));
    EXPECT_EQ(f.screen->footerField()->text(), QStringLiteral("Merci de votre visite !"));

    f.screen->nameField()->setText(QStringLiteral("   "));
    runTask(f.screen->save());
    EXPECT_EQ(f.screen->nameField()->error(), QStringLiteral("Nom requis"));
    EXPECT_EQ(buzz.feedback->alerts, 1);
    EXPECT_FALSE(f.platform.preferences->getString(QStringLiteral("shop_name")).has_value())
        << "nothing saved";

    f.screen->nameField()->setText(QStringLiteral("  Chez Tantie Awa "));
    f.screen->subtitleField()->setText(QStringLiteral(" Maquis • Cocody Angré"));
    f.screen->phoneField()->setText(QStringLiteral("07 08 09 10 11 "));
    // The click starts the save without waiting for it, so the test waits for the message.
    QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !f.snack().isEmpty(); }));
    EXPECT_EQ(f.snack(), QStringLiteral("Paramètres enregistrés"));
    EXPECT_EQ(f.settings.state().name, QStringLiteral("Chez Tantie Awa"));
    EXPECT_EQ(f.settings.state().subtitleLine(), QStringLiteral("Maquis • Cocody Angré • 07 08 09 10 11"));
    // Reloading from the store must give back exactly the notifier's state.
    EXPECT_EQ(f.store.load(), f.settings.state()) << "what is held is what was written";
    EXPECT_TRUE(f.screen->saveButton()->isEnabled());
}

// A 2000x1000 pick is stored at 512x256, keeping its 2:1 shape, while a 300x300 pick keeps its
// size. Each new pick deletes the file it replaces, and choosing the default deletes the file and
// the stored path.
TEST(ShopSettingsTest, PickedLogoReplacesThePreviousFileAndDefaultDropsIt) {
    ShopFixture f;
    f.open();
    EXPECT_EQ(f.screen->pickButton()->text(), QStringLiteral("Choisir un logo"));
    EXPECT_FALSE(f.screen->defaultLogoButton()->isVisible());
    EXPECT_FALSE(f.screen->logo()->showsLogo());

    f.picker.images = {f.picture(2000, 1000), f.picture(300, 300)};
    runTask(f.screen->pickLogo());
    const auto first = f.storedLogo();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QImage(*first).size(), QSize(512, 256));
    EXPECT_EQ(f.snack(), QStringLiteral("Logo mis à jour"));
    EXPECT_EQ(f.screen->pickButton()->text(), QStringLiteral("Changer le logo"));
    EXPECT_TRUE(f.screen->defaultLogoButton()->isVisible());
    EXPECT_TRUE(f.screen->logo()->showsLogo());

    QTest::qWait(2); // a later millisecond names the next file
    runTask(f.screen->pickLogo());
    const auto second = f.storedLogo();
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *first);
    EXPECT_FALSE(QFile::exists(*first)) << "the replaced logo file is deleted";
    EXPECT_EQ(QImage(*second).size(), QSize(300, 300));

    // The default button is visible only while a logo is set, which the checks above confirmed.
    QTest::mouseClick(f.screen->defaultLogoButton(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(*second));
    EXPECT_FALSE(f.storedLogo().has_value());
    EXPECT_EQ(f.snack(), QStringLiteral("Logo par défaut rétabli"));
    EXPECT_EQ(f.screen->pickButton()->text(), QStringLiteral("Choisir un logo"));
    EXPECT_FALSE(f.screen->logo()->showsLogo());
}

// An unreadable file gives a message and leaves both the stored path and the file alone; a
// cancelled pick changes nothing and shows nothing. messenger.clear() before each step makes
// snack() show only that step's message.
TEST(ShopSettingsTest, UnreadablePictureOrCancelledPickLeavesTheLogo) {
    ShopFixture f;
    f.open();
    f.picker.images = {f.picture(64, 64)};
    runTask(f.screen->pickLogo());
    const auto kept = f.storedLogo();
    ASSERT_TRUE(kept.has_value());

    const QString notAPicture = f.sources.filePath(QStringLiteral("menu.png"));
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    f.messenger.clear();
    f.picker.images = {notAPicture};
    runTask(f.screen->pickLogo());
    EXPECT_EQ(f.snack(), QStringLiteral("Impossible d'utiliser cette image."));
    EXPECT_EQ(f.storedLogo(), kept);
    EXPECT_TRUE(QFile::exists(*kept));

    f.messenger.clear();
    f.picker.images = {std::nullopt};
    runTask(f.screen->pickLogo());
    EXPECT_EQ(f.storedLogo(), kept);
    EXPECT_TRUE(f.snack().isEmpty());
}

// The file is deleted without going through the store; a screen built afterwards must treat the
// logo as absent. `reopened` has no parent and lives on the stack.
TEST(ShopSettingsTest, LogoWhoseFileVanishedCountsAsNone) {
    ShopFixture f;
    f.picker.images = {f.picture(64, 64)};
    f.open();
    runTask(f.screen->pickLogo());
    ASSERT_TRUE(f.storedLogo().has_value());
    QFile::remove(*f.storedLogo());
    ui::ShopSettingsScreen reopened(f.settings, f.store, &f.picker, f.navigator);
    EXPECT_EQ(reopened.pickButton()->text(), QStringLiteral("Choisir un logo"));
    EXPECT_FALSE(reopened.logo()->showsLogo());
}

} // namespace
} // namespace sovaliko::testing
