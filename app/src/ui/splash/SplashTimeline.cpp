#include "ui/splash/SplashTimeline.h"

#include <QEasingCurve>

#include <cmath>
#include <random>

namespace sovaliko::ui {

namespace {

qreal clamp01(qreal v) {
    return std::clamp<qreal>(v, 0, 1);
}

// Progress of a phase running over [from, to] of the intro.
qreal phase(qreal t, qreal from, qreal to) {
    return clamp01((t - from) / (to - from));
}

qreal lerp(qreal a, qreal b, qreal t) {
    return a + (b - a) * t;
}

qreal ease(QEasingCurve::Type type, qreal t) {
    return QEasingCurve(type).valueForProgress(t);
}

// A sequence of tweens sharing one progress, each over a share proportional to its weight.
struct Step {
    qreal from;
    qreal to;
    qreal weight;
    QEasingCurve::Type curve = QEasingCurve::Linear;
};

qreal sequence(qreal t, std::initializer_list<Step> steps) {
    qreal total = 0;
    for (const Step& s : steps)
        total += s.weight;
    qreal start = 0;
    const Step* last = nullptr;
    for (const Step& s : steps) {
        const qreal end = start + s.weight / total;
        if (t <= end) return lerp(s.from, s.to, ease(s.curve, clamp01((t - start) / (end - start))));
        start = end;
        last = &s;
    }
    return last ? last->to : 0;
}

} // namespace

const QList<SplashTimeline::Bubble>& SplashTimeline::bubbles() {
    static const QList<Bubble> made = [] {
        // mt19937 gives the same numbers on every platform; the distributions of <random> do
        // not, so uniform values are taken from the raw 32-bit output.
        std::mt19937 generator(bubbleSeed);
        const auto uniform = [&generator] { return generator() / 4294967296.0; };
        QList<Bubble> list;
        for (int i = 0; i < bubbleCount; ++i) {
            Bubble b;
            b.angleDeg = i * 140.0 / 15.0 - 160.0 + uniform() * 10.0;
            b.delay = uniform() * 0.25;
            b.distance = 70.0 + uniform() * 90.0;
            b.radius = 3.0 + uniform() * 5.0;
            list << b;
        }
        return list;
    }();
    return made;
}

SplashTimeline::Frame SplashTimeline::frameAt(qint64 elapsedMs, const QSizeF& screen) {
    Frame f;
    const qreal t = clamp01(qreal(elapsedMs) / introMs);
    const QPointF centre(screen.width() / 2, screen.height() / 2);
    const QPointF finalCentre(screen.width() / 2, finalCapTop(screen.height()) + finalCapSize / 2);

    // press: squash to 92 %, hold, spring back; wider as it squashes.
    const qreal press = ease(QEasingCurve::OutQuad, phase(t, 0.00, 0.36));
    qreal squash = sequence(
        press,
        {{1.0, 0.92, 1, QEasingCurve::OutQuad}, {0.92, 0.92, 2}, {0.92, 1.0, 0.5, QEasingCurve::OutBack}});

    // pry: tilt −7°, +2°, then −16°; the tilt fades out while the cap pops.
    const qreal pry = ease(QEasingCurve::InOutQuad, phase(t, 0.10, 0.34));
    qreal tilt = t < 0.10 ? 0 : sequence(pry, {{0, -7, 1}, {-7, 2, 1}, {2, -16, 1.4}});

    // face: shrink to 86 % and spring back elastically.
    const qreal face = phase(t, 0.12, 0.80);
    f.faceScale = t < 0.12 ? 1
                           : sequence(face, {{1.0, 0.86, 1, QEasingCurve::OutQuad},
                                             {0.86, 1.0, 1.6, QEasingCurve::OutElastic}});

    // pop: from the centre up to the final place along an arc 130 high, one full turn, 155 → 120.
    const qreal pop = ease(QEasingCurve::InOutCubic, phase(t, 0.34, 0.66));
    const QPointF straight = centre + (finalCentre - centre) * pop;
    f.capCentre = straight - QPointF(0, 130 * 4 * pop * (1 - pop));
    f.capSize = lerp(startCapSize, finalCapSize, pop);
    f.rotationDeg = tilt * (1 - pop) + 360 * pop;

    // land: squash to 88 % and spring back elastically.
    const qreal land = phase(t, 0.64, 0.86);
    if (t >= 0.64)
        squash *=
            sequence(land, {{1.0, 0.88, 1, QEasingCurve::OutQuad}, {0.88, 1.0, 3, QEasingCurve::OutElastic}});
    f.scaleY = squash;
    f.scaleX = 1 + (1 - squash) * 0.6;

    // name and slogan.
    const qreal name = ease(QEasingCurve::OutCubic, phase(t, 0.62, 0.88));
    f.nameOpacity = name;
    f.nameOffset = 24 * (1 - name);
    const qreal slogan = ease(QEasingCurve::OutQuad, phase(t, 0.76, 1.00));
    f.sloganOpacity = slogan;
    f.sloganOffset = 10 * (1 - slogan);

    // foam: bubbles burst from the centre of the screen.
    const qreal foam = phase(t, 0.34, 0.78);
    if (t > 0.34 && t < 0.78) {
        for (const Bubble& b : bubbles()) {
            const qreal p = clamp01((foam - b.delay) / (1 - b.delay));
            if (p <= 0 || p >= 1) continue;
            const qreal angle = b.angleDeg * M_PI / 180;
            const qreal travelled = b.distance * ease(QEasingCurve::OutCubic, p);
            BubbleFrame bf;
            bf.centre =
                centre + QPointF(std::cos(angle) * travelled, std::sin(angle) * travelled + 40 * p * p);
            bf.radius = b.radius * (1 - 0.4 * p);
            bf.opacity = 0.9 * (1 - p);
            f.bubbles << bf;
        }
    }

    // idle: after the intro the cap bobs by 4 and sways by 3°, one radian ahead.
    if (elapsedMs > introMs) {
        const qreal idle = qreal((elapsedMs - introMs) % idleMs) / idleMs;
        const qreal angle = idle * 2 * M_PI;
        f.capCentre.ry() += 4 * std::sin(angle);
        f.rotationDeg = 360 + 3 * std::sin(angle + 1);
    }
    return f;
}

} // namespace sovaliko::ui
