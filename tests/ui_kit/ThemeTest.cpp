/*
 * Checks the theme resources: the bundled fonts and brand SVGs, the generated style sheet, and the
 * text of ErrorState.
 */
#include "ui/kit/AppTheme.h"
#include "ui/kit/ErrorState.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace sovaliko::ui;

TEST(AppTheme, BundledFontsAndBrandPicturesLoadFromTheResources) {
    ASSERT_TRUE(AppTheme::loadFonts());
    // QFontInfo reports the family actually resolved, so these pass only if loadFonts registered
    // the bundled fonts.
    EXPECT_EQ(QFontInfo(AppTheme::titleFont(28)).family(), QStringLiteral("Baloo 2"));
    EXPECT_EQ(QFontInfo(AppTheme::bodyFont()).family(), QStringLiteral("Inter"));
    for (const char* name :
         {"anim-capsule.svg", "anim-visage.svg", "anim-nom-blanc.svg", "sovaliko-symbole.svg"}) {
        QSvgRenderer renderer(QStringLiteral(":/assets/brand/") + QString::fromLatin1(name));
        EXPECT_TRUE(renderer.isValid()) << name;
    }
    QSvgRenderer name(QStringLiteral(":/assets/brand/anim-nom-blanc.svg"));
    EXPECT_EQ(name.defaultSize(), QSize(230, 50));
}

TEST(AppTheme, StyleSheetCarriesTheColourTableAndNoLeftOverToken) {
    const QString qss = AppTheme::styleSheet();
    // No '@' may remain once the style sheet's tokens are filled in.
    EXPECT_FALSE(qss.contains(u'@'));
    EXPECT_TRUE(qss.contains(QStringLiteral("#0e6b4e")));
    EXPECT_TRUE(qss.contains(QStringLiteral("min-height: 48px")));
}

TEST(ErrorState, ShowsErreurBeforeTheMessage) {
    ErrorState state(QStringLiteral("connexion impossible"));
    EXPECT_EQ(state.text(), QStringLiteral("Erreur : connexion impossible"));
}
