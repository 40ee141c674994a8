#include "ui/kit/ResponsiveCenter.h"

#include <QEvent>

#include <algorithm>

namespace sovaliko::ui {

ResponsiveCenter::ResponsiveCenter(int maxWidth, QWidget* child, QWidget* parent)
    : QWidget(parent), _maxWidth(maxWidth), _child(child) {
    setObjectName(QStringLiteral("responsiveCenter"));
    // A child whose size hint changes posts a layout request to this widget: see event().
    if (_child) _child->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A scroll area asks heightForWidth only of a widget whose policy says it has one.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ResponsiveCenter::sizeHint() const {
    if (!_child) return {0, 0};
    const QSize hint = _child->sizeHint();
    return {std::min(hint.width(), _maxWidth), hint.height()};
}

QSize ResponsiveCenter::minimumSizeHint() const {
    if (!_child) return {0, 0};
    const QSize hint = _child->minimumSizeHint();
    return {std::min(hint.width(), _maxWidth), hint.height()};
}

bool ResponsiveCenter::hasHeightForWidth() const {
    return _child != nullptr;
}

int ResponsiveCenter::heightForWidth(int width) const {
    if (!_child) return 0;
    // Wrapped texts grow taller as the column narrows: a scroll area that only knew the minimum
    // size hint squeezed the fields together (a help line over the bottom edge of its field).
    const int w = std::min(width, _maxWidth);
    const int wanted = _child->hasHeightForWidth() ? _child->heightForWidth(w) : _child->sizeHint().height();
    return std::max(wanted, _child->minimumSizeHint().height());
}

void ResponsiveCenter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

bool ResponsiveCenter::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) _place();
    return QWidget::event(event);
}

void ResponsiveCenter::_place() {
    if (!_child) return;
    const int w = std::min(width(), _maxWidth);
    int h = height();
    if (!(_child->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)) {
        const int wanted =
            _child->hasHeightForWidth() ? _child->heightForWidth(w) : _child->sizeHint().height();
        h = std::min(h, std::max(wanted, _child->minimumSizeHint().height()));
    }
    _child->setGeometry((width() - w) / 2, 0, w, h);
}

} // namespace sovaliko::ui
