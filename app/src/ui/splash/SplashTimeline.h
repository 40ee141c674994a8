#pragma once

// The splash animation as pure arithmetic: given the time since the splash started, where the
// cap is, how it is squashed and turned, how far the name and slogan have faded in, and where
// each foam bubble is. The widget only paints what this computes, and tests can check frames.

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace sovaliko::ui {

class SplashTimeline {
public:
    static constexpr int introMs = 2100;
    static constexpr int idleMs = 2400;
    static constexpr int routeAfterMs = 2350;
    static constexpr int bubbleCount = 16;
    static constexpr unsigned bubbleSeed = 7;
    static constexpr qreal startCapSize = 155;
    static constexpr qreal finalCapSize = 120;

    struct Bubble {
        qreal angleDeg; // direction of travel (screen angles: −90 is straight up)
        qreal delay;    // fraction of the foam phase before it leaves
        qreal distance; // 70..160
        qreal radius;   // 3..8
    };

    struct BubbleFrame {
        QPointF centre;
        qreal radius;
        qreal opacity;
    };

    struct Frame {
        QPointF capCentre;
        qreal capSize = startCapSize; // the cap's box side before squash
        qreal scaleX = 1;
        qreal scaleY = 1;
        qreal rotationDeg = 0;
        qreal faceScale = 1;
        qreal nameOpacity = 0;
        qreal nameOffset = 24; // slides up to 0
        qreal sloganOpacity = 0;
        qreal sloganOffset = 10;
        QList<BubbleFrame> bubbles;
    };

    // The sixteen bubbles, the same at every start (fixed seed).
    static const QList<Bubble>& bubbles();

    // The frame at `elapsedMs` since the splash started, on a screen of `screen` size.
    static Frame frameAt(qint64 elapsedMs, const QSizeF& screen);

    // Top of the cap at rest: (screen height − 226) ÷ 2 − 20.
    static qreal finalCapTop(qreal screenHeight) { return (screenHeight - 226) / 2 - 20; }
};

} // namespace sovaliko::ui
