/*
 * Lays out a snack bar as a word-wrapped message label and, when the request names an action
 * label, a flat button whose clicks are re-emitted as actionTriggered. The request's callback is
 * not run here. paintEvent draws the ink rounded body over a faint shadow, so the widget needs no
 * style-sheet background.
 */
#include "ui/kit/SnackBar.h"

#include "ui/kit/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace sovaliko::ui {

SnackBar::SnackBar(const SnackBarRequest& request, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("snackBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 8, 8, 8);
    row->setSpacing(8);
    _label = new QLabel(request.text, this);
    _label->setObjectName(QStringLiteral("snackBarText"));
    _label->setWordWrap(true);
    _label->setMinimumHeight(32);
    _label->setFont(AppTheme::bodyFont(15));
    _label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(AppTheme::background)));
    // Stretch 1 gives the message all the width the action button leaves free.
    row->addWidget(_label, 1);
    if (!request.actionLabel.isEmpty()) {
        _action = new QPushButton(request.actionLabel, this);
        _action->setObjectName(QStringLiteral("snackBarAction"));
        _action->setCursor(Qt::PointingHandCursor);
        // The light accent reads well on ink and stays distinct from the message.
        _action->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; min-height: 44px; "
                           "padding: 0 12px; font-weight: 700; }"
                           "QPushButton:hover { background: rgba(255,255,255,30); }")
                .arg(AppTheme::css(AppTheme::accent)));
        row->addWidget(_action, 0, Qt::AlignVCenter);
        connect(_action, &QPushButton::clicked, this, &SnackBar::actionTriggered);
    } else {
        // Without a button, the right margin matches the left and the vertical margins grow from 8
        // to 12, which keeps the padding even.
        row->setContentsMargins(18, 12, 18, 12);
    }
}

QString SnackBar::text() const {
    return _label->text();
}

void SnackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 30));
    // Shadow: a black rounded rect at alpha 30 starting 2 px lower. The body drawn next stops 2 px
    // short of the bottom, so only a 2 px band of shadow shows under it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, 0), AppTheme::radius, AppTheme::radius);
    painter.setBrush(AppTheme::ink);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -2), AppTheme::radius, AppTheme::radius);
}

} // namespace sovaliko::ui
