#include "ui/shell/SplashScreen.h"

#include "ui/splash/SplashArtwork.h"

#include <QVBoxLayout>

namespace sovaliko::ui {

SplashScreen::SplashScreen(Inputs inputs, QWidget* parent) : QWidget(parent), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("splashScreen"));
    _artwork = new SplashArtwork(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_artwork);
    connect(_artwork, &SplashArtwork::routeDue, this, [this] {
        // The artwork only fires while shown: a splash already replaced never routes.
        emit routed(SplashRoute::choose(_inputs.linked(), _inputs.hasUser(), _inputs.lastLogin()));
    });
}

} // namespace sovaliko::ui
