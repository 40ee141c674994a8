#pragma once

#include "ui/splash/SplashTimeline.h"

#include <QElapsedTimer>
#include <QWidget>

#include <optional>

class QSvgRenderer;
class QTimer;

namespace sovaliko::ui {

// The splash picture: on the primary colour, the smiling cap is pressed, pried and popped off,
// lands while foam bubbles burst, then the name and the slogan appear and the cap bobs gently
// for as long as it is shown. routeDue() is emitted once, 2350 ms after the first show; the
// screen that owns the artwork decides where to go.
class SplashArtwork : public QWidget {
    Q_OBJECT
public:
    explicit SplashArtwork(QWidget* parent = nullptr);

    static inline const QString slogan = QStringLiteral("La caisse simple de votre maquis");

    // Milliseconds since the first show (or the frozen time).
    qint64 elapsedMs() const;
    // Stops the clock on one frame (screenshots, tests); nothing else changes.
    void freezeAt(qint64 elapsedMs);
    bool routeEmitted() const { return _routed; }

signals:
    void routeDue();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSvgRenderer* _cap;
    QSvgRenderer* _face;
    QSvgRenderer* _name;
    QElapsedTimer _clock;
    std::optional<qint64> _frozen;
    QTimer* _frameTimer;
    QTimer* _routeTimer;
    bool _routed = false;
};

} // namespace sovaliko::ui
