/*
 * Keeps full-screen pages as children in a list of guarded pointers, the last live entry being the
 * current page. push, replaceAll and pop change the list and emit currentChanged at once, then
 * fade through _fadeIn or an opacity animation and tidy up the pages underneath when it ends.
 * _animations counts the fades still running, for isAnimating.
 */
#include "ui/kit/PageStack.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace sovaliko::ui {

PageStack::PageStack(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageStack"));
    setAutoFillBackground(true);
}

QWidget* PageStack::current() const {
    // Skips entries whose page was already deleted, so the current page is the highest one still
    // alive.
    for (auto it = _pages.crbegin(); it != _pages.crend(); ++it)
        if (*it) return *it;
    return nullptr;
}

int PageStack::depth() const {
    int n = 0;
    for (const auto& page : _pages)
        if (page) ++n;
    return n;
}

void PageStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const auto& page : _pages)
        if (page) page->setGeometry(rect());
}

void PageStack::_fadeIn(QWidget* page, int fadeMs, std::function<void()> done) {
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    page->raise();
    // Without a fade the cleanup runs at once, before the call returns.
    if (fadeMs <= 0) {
        done();
        return;
    }
    // The effect is removed at the end: an opacity effect renders the page off-screen on every
    // paint, which is only worth it while the fade runs.
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0.0);
    page->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", page);
    animation->setDuration(fadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    ++_animations;
    QPointer<QWidget> guard(page);
    connect(animation, &QPropertyAnimation::finished, this, [this, guard, done = std::move(done)] {
        --_animations;
        if (guard) guard->setGraphicsEffect(nullptr);
        done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageStack::push(QWidget* page, int fadeMs) {
    if (!page) return;
    // Guarded, since the page below may be deleted before the fade ends.
    QPointer<QWidget> below = current();
    _pages << page;
    emit currentChanged(page);
    _fadeIn(page, fadeMs, [below] {
        // Hidden pages keep their state but stop painting underneath.
        if (below) below->hide();
    });
}

void PageStack::replaceAll(QWidget* page, int fadeMs) {
    if (!page) return;
    const QList<QPointer<QWidget>> old = _pages;
    _pages = {page};
    emit currentChanged(page);
    // The old pages stay visible under the new one until it is fully shown, and only then are
    // deleted.
    _fadeIn(page, fadeMs, [old] {
        for (const auto& p : old)
            if (p) p->deleteLater();
    });
}

void PageStack::pop(int fadeMs) {
    if (depth() < 2) return;
    QWidget* top = current();
    _pages.removeAll(QPointer<QWidget>(top));
    QWidget* below = current();
    if (below) {
        below->setGeometry(rect());
        below->show();
        // The page below is shown under the departing one, so it appears as the top page fades
        // away.
        below->stackUnder(top);
    }
    emit currentChanged(below);
    if (fadeMs <= 0) {
        top->deleteLater();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(top);
    top->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", top);
    animation->setDuration(fadeMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    ++_animations;
    connect(animation, &QPropertyAnimation::finished, this, [this, top] {
        --_animations;
        top->deleteLater();
    });
    animation->start();
}

} // namespace sovaliko::ui
