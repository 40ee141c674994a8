#pragma once

#include "ui/shell/SplashRoute.h"

#include <QWidget>

#include <functional>

namespace sovaliko::ui {

class SplashArtwork;

// The first screen: the splash artwork, then the route chosen from the state read when the
// artwork's 2350 ms are over (not earlier: a refresh may have changed it).
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        std::function<bool()> linked;
        std::function<bool()> hasUser;
        std::function<std::optional<QString>()> lastLogin;
    };
    SplashScreen(Inputs inputs, QWidget* parent = nullptr);

    SplashArtwork* artwork() const { return _artwork; }

signals:
    // Emitted once; the owner replaces the splash with the target (400 ms fade).
    void routed(const sovaliko::ui::SplashRoute& route);

private:
    Inputs _inputs;
    SplashArtwork* _artwork;
};

} // namespace sovaliko::ui
