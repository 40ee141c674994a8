/*
 * Builds the screen that stands in for the whole application while an update is mandatory. It is a
 * centred column with the symbol, title, explanation, a download button, the update address and
 * the version, handed to a ResponsiveCenter with 520. The address lives both in _url and in the
 * visible label, and setUpdateUrl changes both, so the button opens what is shown. isWebLink is
 * the check every address passes before reaching the UrlLauncher.
 */
#include "ui/screens/saas/ForcedUpdateScreen.h"

#include "platform/UrlLauncher.h"
#include "ui/VersionLabel.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/BrandSymbol.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/ResponsiveCenter.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace sovaliko::ui {

// In StrictMode QUrl rejects malformed text instead of repairing it. The host check then refuses
// addresses that parse but name no server, such as "http:/path". An upper-case scheme passes
// because it is lowered first. A mailto or file address fails on the scheme.
bool isWebLink(const QString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == u"http" || scheme == u"https") && !u.host().isEmpty();
}

ForcedUpdateScreen::ForcedUpdateScreen(const QString& updateUrl, platform::UrlLauncher* launcher,
                                       QWidget* parent)
    : QWidget(parent), _launcher(launcher), _url(updateUrl) {
    setObjectName(QStringLiteral("forcedUpdateScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* content = new QWidget(this);
    // Takes the whole height so that its stretches centre it vertically.
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    auto* symbol = new BrandSymbol(content);
    symbol->setFixedSize(96, 96);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Mise à jour obligatoire"), content);
    title->setFont(AppTheme::headlineFont(28));
    title->setAlignment(Qt::AlignCenter);
    title->setProperty("kitRole", QStringLiteral("headline"));
    column->addWidget(title);
    auto* text =
        new QLabel(QStringLiteral("Une nouvelle version de Sovaliko est disponible et nécessaire pour "
                                  "continuer. Tes ventes, ta caisse et ton stock sont conservés : installe "
                                  "la mise à jour par-dessus celle-ci."),
                   content);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* download = new QPushButton(QStringLiteral("Télécharger la version ordinateur"), content);
    download->setObjectName(QStringLiteral("downloadUpdate"));
    download->setCursor(Qt::PointingHandCursor);
    download->setIcon(KitIcons::icon(KitIcons::Download, Qt::white));
    download->setIconSize(QSize(20, 20));
    column->addWidget(download);
    // The address can be selected with the mouse, so it can still be copied when no browser opens.
    _address = new QLabel(updateUrl, content);
    _address->setObjectName(QStringLiteral("updateAddress"));
    _address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _address->setAlignment(Qt::AlignCenter);
    _address->setProperty("kitRole", QStringLiteral("muted"));
    _address->setWordWrap(true);
    column->addWidget(_address);
    column->addWidget(new VersionLabel(content));
    column->addStretch(1);
    // The result of openUpdate is dropped here, so a refused or failed launch leaves the screen
    // unchanged.
    connect(download, &QPushButton::clicked, this, [this] { openUpdate(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ResponsiveCenter(520, content, this));
}

void ForcedUpdateScreen::setUpdateUrl(const QString& url) {
    _url = url;
    _address->setText(url);
}

// Returns false without launching when no launcher was given or the address is not http(s);
// otherwise it returns the launcher's own answer. The address is trimmed again here, matching the
// trimmed form that isWebLink accepted.
bool ForcedUpdateScreen::openUpdate() {
    if (!_launcher || !isWebLink(_url)) return false;
    return _launcher->launch(QUrl(_url.trimmed()));
}

} // namespace sovaliko::ui
