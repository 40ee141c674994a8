/*
 * Builds the welcome column: logo mark over the wordmark, slogan, a one-line description, then a
 * sign-in button and an outlined create button. Equal stretches above and below centre the column
 * vertically. The column is placed in a ResponsiveCenter given 560, which fills this widget with
 * no margins. Sign-in opens the login screen with no preset value and false; create opens the
 * sign-up screen.
 */
#include "ui/screens/auth/WelcomeScreen.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/BrandSymbol.h"
#include "ui/kit/ResponsiveCenter.h"
#include "ui/kit/Wordmark.h"
#include "ui/shell/AppNavigator.h"
#include "ui/splash/SplashArtwork.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

WelcomeScreen::WelcomeScreen(AppNavigator& navigator, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("welcomeScreen"));
    setAttribute(Qt::WA_StyledBackground);

    auto* content = new QWidget(this);
    // Takes the whole height: the stretches above and below centre the column.
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(14);
    // This stretch and the last one share the spare height equally, which keeps the content block
    // in the middle.
    column->addStretch(1);
    // The vertical logo: the symbol over the wordmark.
    auto* symbol = new BrandSymbol(content);
    symbol->setFixedSize(120, 120);
    // The symbol has no text of its own, so this name gives it one for accessibility tools.
    symbol->setAccessibleName(QStringLiteral("Sovaliko"));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(new Wordmark(44, content), 0, Qt::AlignHCenter);
    auto* slogan = new QLabel(SplashArtwork::slogan, content);
    slogan->setFont(AppTheme::headlineFont(22));
    slogan->setAlignment(Qt::AlignCenter);
    slogan->setWordWrap(true);
    slogan->setProperty("kitRole", QStringLiteral("headline"));
    column->addWidget(slogan);
    auto* line = new QLabel(
        QStringLiteral("Ventes, caisse, crédits et stock de ton maquis, même sans internet."), content);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setProperty("kitRole", QStringLiteral("muted"));
    column->addWidget(line);
    column->addSpacing(24);
    auto* signIn = new QPushButton(QStringLiteral("Se connecter"), content);
    signIn->setObjectName(QStringLiteral("welcomeSignIn"));
    auto* create = new QPushButton(QStringLiteral("Créer mon maquis"), content);
    create->setObjectName(QStringLiteral("welcomeCreate"));
    // The variant property lets the stylesheet draw this as the secondary, outlined button.
    create->setProperty("variant", QStringLiteral("outlined"));
    column->addWidget(signIn);
    column->addWidget(create);
    column->addStretch(1);

    // The navigator is captured by reference, so it must outlive this screen for the buttons to
    // stay usable.
    connect(signIn, &QPushButton::clicked, this, [&navigator] { navigator.openLogin(std::nullopt, false); });
    connect(create, &QPushButton::clicked, this, [&navigator] { navigator.openSignup(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ResponsiveCenter(560, content, this));
}

} // namespace sovaliko::ui
