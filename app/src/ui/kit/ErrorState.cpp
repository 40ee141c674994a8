/*
 * Builds the error placeholder as a centred column: a danger-coloured error icon, the message
 * behind the "Erreur : " prefix from textFor(), and a retry button only when asked. A click on
 * that button is re-emitted as retryRequested().
 */
#include "ui/kit/ErrorState.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/KitIcons.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

ErrorState::ErrorState(const QString& message, bool retry, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("errorState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    column->addStretch();
    auto* icon = new QLabel(this);
    // A 40 × 40 pixmap is taken from the icon, which holds 24- and 48-pixel renderings.
    icon->setPixmap(KitIcons::icon(KitIcons::Error, AppTheme::danger).pixmap(QSize(40, 40)));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    _text = new QLabel(textFor(message), this);
    _text->setObjectName(QStringLiteral("errorStateText"));
    _text->setAlignment(Qt::AlignCenter);
    _text->setWordWrap(true);
    _text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::danger)));
    column->addWidget(_text);
    // Without retry, _retry stays null and retryButton() answers nullptr.
    if (retry) {
        _retry = new QPushButton(QStringLiteral("Réessayer"), this);
        _retry->setObjectName(QStringLiteral("errorStateRetry"));
        _retry->setProperty("variant", QStringLiteral("outlined"));
        _retry->setCursor(Qt::PointingHandCursor);
        connect(_retry, &QPushButton::clicked, this, &ErrorState::retryRequested);
        column->addWidget(_retry, 0, Qt::AlignHCenter);
    }
    column->addStretch();
}

QString ErrorState::text() const {
    return _text->text();
}

} // namespace sovaliko::ui
