/*
 * Tests SnackBarMessenger, which shows one bar at a time inside a shell widget and queues later
 * messages. A duration of 0 keeps a bar until it is hidden. A positive duration hides it after
 * that many milliseconds, and the next queued message follows. Screens reach the messenger through
 * SnackBarMessenger::of from any widget under the shell.
 */
#include "KitTestSupport.h"

#include "ui/kit/SnackBarMessenger.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace sovaliko::ui;
using sovaliko::testing::waitUntil;

namespace {
// Empty when no bar is showing.
QString currentText(SnackBarMessenger& messenger) {
    return messenger.current() ? messenger.current()->text() : QString();
}
} // namespace

TEST(SnackBarMessenger, QueuesAndHideCurrentReplacesAtOnce) {
    QWidget shell;
    shell.resize(800, 600);
    shell.show();
    SnackBarMessenger messenger(&shell);
    messenger.show(QStringLiteral("Vente enregistrée"), 0);
    messenger.show(QStringLiteral("Stock bas"), 0);
    EXPECT_EQ(currentText(messenger), QStringLiteral("Vente enregistrée"));
    // The second show waits in the queue while the first bar stays.
    EXPECT_EQ(messenger.queued(), 1);

    // The usual replace: hide the current one, then show the new message.
    messenger.hideCurrent();
    EXPECT_EQ(currentText(messenger), QStringLiteral("Stock bas"));
    // After clear, a new message shows at once with nothing queued behind it.
    messenger.clear();
    messenger.show(QStringLiteral("Code PIN modifié"), 0);
    EXPECT_EQ(currentText(messenger), QStringLiteral("Code PIN modifié"));
    EXPECT_EQ(messenger.queued(), 0);
    // It floats inside the shell, clear of the edges.
    const QRect box = messenger.current()->geometry();
    // The bar must sit 15 pixels clear of the left, right and bottom edges; the top is not
    // checked.
    EXPECT_TRUE(QRect(0, 0, 800, 600).adjusted(15, 0, -15, -15).contains(box));
}

TEST(SnackBarMessenger, DisappearsAfterItsDurationAndTheNextFollows) {
    QWidget shell;
    shell.resize(400, 600);
    shell.show();
    SnackBarMessenger messenger(&shell);
    // Premier goes after 60 ms, and Second takes its place.
    messenger.show(QStringLiteral("Premier"), 60);
    messenger.show(QStringLiteral("Second"), 0);
    ASSERT_TRUE(waitUntil([&] { return currentText(messenger) == QStringLiteral("Second"); }));
    // A duration of 0 stays until dismissed.
    QTest::qWait(120);
    EXPECT_EQ(currentText(messenger), QStringLiteral("Second"));
}

TEST(SnackBarMessenger, TheActionHidesTheBarThenRuns) {
    QWidget shell;
    shell.resize(400, 600);
    shell.show();
    SnackBarMessenger messenger(&shell);
    int opened = 0;
    // Text, duration, action label and callback. The callback checks that the bar is already
    // hidden when it runs.
    messenger.show(SnackBarRequest{QStringLiteral("Stock bas"), 0, QStringLiteral("Voir"), [&] {
                                       EXPECT_EQ(messenger.current(), nullptr);
                                       ++opened;
                                   }});
    auto* action = messenger.current()->findChild<QPushButton*>(QStringLiteral("snackBarAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Voir"));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(messenger.current(), nullptr);
}

TEST(SnackBarMessenger, ScreensFindTheShellsMessenger) {
    QWidget shell;
    auto* messenger = new SnackBarMessenger(&shell);
    auto* page = new QWidget(&shell);
    auto* field = new QWidget(page);
    // of finds a messenger created on an ancestor of the widget; field sits two levels under the
    // shell.
    EXPECT_EQ(SnackBarMessenger::of(field), messenger);
    QWidget stray;
    // A widget with no messenger above it gets nullptr.
    EXPECT_EQ(SnackBarMessenger::of(&stray), nullptr);
}
