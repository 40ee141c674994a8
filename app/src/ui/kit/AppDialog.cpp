#include "ui/kit/AppDialog.h"

#include "ui/kit/AppTheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

// The dimmed layer over the window behind a dialog, following its size.
class Scrim : public QWidget {
public:
    explicit Scrim(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        setGeometry(window->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor colour = AppTheme::ink;
        colour.setAlphaF(0.4);
        painter.fillRect(rect(), colour);
    }
};

} // namespace

AppDialog::AppDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("appDialog"));
    // Frameless and translucent so that the rounded corners are ours, not the window manager's.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // See resizeEvent for X11, where the corners are cut by a mask instead.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setWindowTitle(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("dialogTitle"));
    _title->setFont(AppTheme::headlineFont(24));
    _title->setWordWrap(true);
    _title->setVisible(!title.isEmpty());
    column->addWidget(_title);

    _body = new QVBoxLayout();
    _body->setSpacing(12);
    column->addLayout(_body, 1);

    _buttons = new QDialogButtonBox(this);
    _buttons->setObjectName(QStringLiteral("dialogButtons"));
    column->addWidget(_buttons);
    connect(_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(360);
}

void AppDialog::setTitle(const QString& title) {
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
    setWindowTitle(title);
}

void AppDialog::setStandardButtons(QDialogButtonBox::StandardButtons standard) {
    _buttons->setStandardButtons(standard);
}

void AppDialog::showEvent(QShowEvent* event) {
    // Styled when shown: the button box recreates its standard buttons when the style changes,
    // which drops any property set on them earlier. A variant set by the caller is kept.
    for (QAbstractButton* button : _buttons->buttons()) {
        button->setCursor(Qt::PointingHandCursor);
        if (button->property("variant").isValid()) continue;
        const auto role = _buttons->buttonRole(button);
        const bool filled = role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole;
        button->setProperty("variant", filled ? QString() : QStringLiteral("text"));
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    QDialog::showEvent(event);
    if (parentWidget() && !_scrim) {
        _scrim = new Scrim(parentWidget()->window());
        _scrim->show();
        _scrim->raise();
    }
}

void AppDialog::hideEvent(QHideEvent* event) {
    if (_scrim) {
        _scrim->deleteLater();
        _scrim = nullptr;
    }
    QDialog::hideEvent(event);
}

bool AppDialog::confirm(QWidget* parent, const QString& title, const QString& message,
                        const QString& confirmText, bool destructive) {
    AppDialog dialog(title, parent);
    auto* text = new QLabel(message, &dialog);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::bodyInk)));
    dialog.body()->addWidget(text);
    dialog.setStandardButtons(QDialogButtonBox::Cancel);
    auto* confirmButton = dialog.buttons()->addButton(confirmText, QDialogButtonBox::AcceptRole);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    confirmButton->setProperty("variant", destructive ? QStringLiteral("danger") : QString());
    return dialog.exec() == QDialog::Accepted;
}

void AppDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // An X11 display without a compositing manager paints translucent windows black: cut the
    // corners with a mask there instead (Windows and composited desktops keep smooth corners).
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), AppTheme::largeRadius, AppTheme::largeRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
}

void AppDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::line, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppTheme::largeRadius,
                            AppTheme::largeRadius);
}

} // namespace sovaliko::ui
