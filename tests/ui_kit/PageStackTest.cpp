/*
 * Tests PageStack's page changes. replaceAll makes the new page current at once and fades it in
 * over the old pages, which are deleted only when the fade ends. push and pop move between pages,
 * and the last page is never popped. QPointer shows when a page is deleted, and waitUntil runs the
 * event loop until that happens.
 */
#include "KitTestSupport.h"

#include "ui/kit/PageStack.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>

#include <gtest/gtest.h>

using namespace sovaliko::ui;
using sovaliko::testing::waitUntil;

TEST(PageStack, ReplaceAllFadesTheNewPageInThenDropsEveryOtherPage) {
    PageStack stack;
    stack.resize(800, 600);
    stack.show();
    QPointer<QWidget> splash = new QWidget;
    QPointer<QWidget> extra = new QWidget;
    stack.push(splash);
    stack.push(extra);
    EXPECT_EQ(stack.depth(), 2);

    QPointer<QWidget> shell = new QWidget;
    // Current page and depth change before the fade ends; only deleting the old pages waits for
    // it.
    stack.replaceAll(shell, PageStack::routeFadeMs);
    EXPECT_EQ(stack.current(), shell.data());
    EXPECT_EQ(stack.depth(), 1);
    // During the fade the old pages are still there underneath, and the new one is translucent.
    EXPECT_TRUE(stack.isAnimating());
    EXPECT_FALSE(splash.isNull());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(shell->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 1.0);
    // Even during the fade, the new page covers the whole 800×600 area.
    EXPECT_EQ(shell->geometry(), QRect(0, 0, 800, 600));

    ASSERT_TRUE(waitUntil([&] { return splash.isNull() && extra.isNull(); }, 2000));
    EXPECT_FALSE(stack.isAnimating());
    // Once the fade is over, the opacity effect is taken off the page.
    EXPECT_EQ(shell->graphicsEffect(), nullptr);
}

TEST(PageStack, PushKeepsThePageBelowAndPopReturnsToIt) {
    PageStack stack;
    stack.resize(400, 300);
    stack.show();
    auto* home = new QWidget;
    stack.push(home);
    QPointer<QWidget> settings = new QWidget;
    stack.push(settings, 0);
    // The page below is kept but hidden while another page is on top.
    EXPECT_FALSE(home->isVisible());
    stack.pop();
    EXPECT_EQ(stack.current(), home);
    EXPECT_TRUE(home->isVisible());
    // The popped page is not deleted inside pop, so the test runs the event loop until it goes.
    ASSERT_TRUE(waitUntil([&] { return settings.isNull(); }));
    stack.pop(); // the last page stays
    EXPECT_EQ(stack.current(), home);
}
