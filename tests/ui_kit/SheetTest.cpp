/*
 * Checks AppSheet, the modal cover with a panel on the bottom edge that showAppSheet opens and
 * awaits. The helpers give the sheet a content widget whose pay button closes it with 2700, and
 * find the open sheet by object name anywhere under the window. Each test starts the awaiting
 * coroutine, which suspends at co_await so the test can go on. The test then ends the sheet by the
 * button, a scrim tap, Escape, deleting the window or close(). result is an optional, so "not yet
 * resumed" differs from "resumed with an invalid QVariant".
 */
#include "KitTestSupport.h"

#include "ui/kit/AppSheet.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace sovaliko::ui;
using sovaliko::testing::waitUntil;

namespace {

// Content factory for the sheet. The connection is tied to the sheet, and 2700 is the value the
// awaiting caller receives.
QWidget* payButton(AppSheet* sheet) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* pay = new QPushButton(QStringLiteral("Valider"), content);
    pay->setObjectName(QStringLiteral("pay"));
    QObject::connect(pay, &QPushButton::clicked, sheet, [sheet] { sheet->close(2700); });
    column->addWidget(pay);
    return content;
}

// findChild searches recursively, so a sheet opened on a page inside the window is still found. It
// returns nullptr once the sheet is gone.
AppSheet* openSheet(QWidget& window) {
    return window.findChild<AppSheet*>(QStringLiteral("appSheet"));
}

} // namespace

TEST(AppSheet, ResumesWithTheValueItIsClosedWith) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* page = new QWidget(&window);
    std::optional<QVariant> result;
    auto run = [&]() -> QCoro::Task<> {
        result = co_await showAppSheet(page, payButton, {false, true, false});
    };
    // The coroutine runs up to its co_await and returns, so the sheet must exist right after.
    run();
    AppSheet* sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    // Modal: it covers the whole window; the panel sits on the bottom edge, rounded on top.
    EXPECT_EQ(sheet->geometry(), window.rect());
    // Waited for, because the panel is not on the bottom edge at once.
    ASSERT_TRUE(waitUntil([&] { return sheet->panel()->geometry().bottom() == window.rect().bottom(); }));
    // Inside an 800-wide window the panel is at most 640 wide.
    EXPECT_LE(sheet->panel()->width(), 640);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("pay")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toInt(), 2700);
    EXPECT_EQ(openSheet(window), nullptr);
}

TEST(AppSheet, ATapOnTheScrimOrEscapeDismissesWithNothing) {
    for (const bool escape : {false, true}) {
        QWidget window;
        window.resize(800, 600);
        window.show();
        std::optional<QVariant> result;
        auto run = [&]() -> QCoro::Task<> { result = co_await showAppSheet(&window, payButton); };
        run();
        AppSheet* sheet = openSheet(window);
        ASSERT_NE(sheet, nullptr);
        if (escape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(400, 20));
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        // A dismissal resumes the wait with an invalid QVariant, unlike the 2700 of a real close.
        EXPECT_FALSE(result->isValid());
    }
}

TEST(AppSheet, AWindowClosedUnderTheSheetEndsTheWaitWithNothing) {
    auto* window = new QWidget;
    window->resize(800, 600);
    window->show();
    std::optional<QVariant> result;
    auto run = [&]() -> QCoro::Task<> { result = co_await showAppSheet(window, payButton); };
    run();
    // Deleting the window under the open sheet must still resume the awaiting coroutine, with
    // nothing.
    delete window;
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->isValid());
}

TEST(AppSheet, KeepsKeyboardFocusInsideWhileOpenAndGivesItBackAfter) {
    QWidget window;
    window.resize(800, 600);
    auto* column = new QVBoxLayout(&window);
    auto* behind = new QLineEdit(&window);
    column->addWidget(behind);
    window.show();
    window.activateWindow();
    // Focus checks need an active window, so the test stops here if it never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    behind->setFocus();
    ASSERT_TRUE(behind->hasFocus());

    // AppSheet::open returns the sheet without awaiting it; the content's field takes the focus on
    // opening.
    AppSheet* sheet = AppSheet::open(&window, [](AppSheet*) {
        auto* content = new QWidget;
        auto* fields = new QVBoxLayout(content);
        auto* amount = new QLineEdit(content);
        amount->setObjectName(QStringLiteral("amount"));
        fields->addWidget(amount);
        return content;
    });
    auto* amount = sheet->findChild<QLineEdit*>(QStringLiteral("amount"));
    EXPECT_TRUE(amount->hasFocus());
    behind->setFocus(Qt::TabFocusReason); // as if Tab had wandered out
    // The sheet pulls the focus back to its own field.
    ASSERT_TRUE(sovaliko::testing::waitUntil([&] { return amount->hasFocus(); }));

    sheet->close();
    ASSERT_TRUE(sovaliko::testing::waitUntil([&] { return openSheet(window) == nullptr; }));
    // After close, the focus returns to the widget that had it before the sheet opened.
    EXPECT_TRUE(behind->hasFocus());
}
