/*
 * Shows how old the last cloud sync is, how many changes still wait to be sent, and a button that
 * starts a sync at once. The constructor builds one row (icon, two stacked labels, a spinner and
 * the button). `refresh` recomputes everything from the sync notifier, the injected clock and
 * `_pending`. It runs at construction, on each notifier change, every 30 seconds, after
 * `setPendingCount` and after each sync. `syncNow` swaps the button for the spinner and awaits the
 * injected sync function. It then restores the row and reports the outcome through the nearest
 * snack bar messenger. `_running` keeps a second sync from starting while one is underway.
 */
#include "ui/widgets/SyncStatus.h"

#include "cloud/ApiException.h"
#include "state/LastSyncNotifier.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/LoadingState.h"
#include "ui/kit/SnackBarMessenger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sovaliko::ui {

// Every child widget and the timer are created with `this` as parent, so Qt destroys them with the
// strip. `lastSync` is held by reference and must outlive it.
SyncStatus::SyncStatus(state::LastSyncNotifier& lastSync, SyncNow runSync, Now now, QWidget* parent)
    : QFrame(parent), _lastSync(lastSync), _syncNow(std::move(runSync)), _now(std::move(now)) {
    setObjectName(QStringLiteral("syncStatus"));
    // With no clock injected, the strip reads the real UTC time. Tests can pass a fixed clock so
    // the age and the label are predictable.
    if (!_now) _now = [] { return QDateTime::currentDateTimeUtc(); };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(12);
    _icon = new QLabel(this);
    _icon->setFixedSize(28, 28);
    row->addWidget(_icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("syncLabel"));
    _label->setFont(AppTheme::bodyFont(14, 600));
    _label->setWordWrap(true);
    texts->addWidget(_label);
    _pendingLabel = new QLabel(this);
    _pendingLabel->setObjectName(QStringLiteral("syncPending"));
    _pendingLabel->setWordWrap(true);
    texts->addWidget(_pendingLabel);
    row->addLayout(texts, 1);
    _progress = new LoadingState(this);
    _progress->setFixedSize(44, 44);
    _progress->hide();
    row->addWidget(_progress);
    _button = new QPushButton(QStringLiteral("Synchroniser"), this);
    _button->setObjectName(QStringLiteral("syncButton"));
    _button->setProperty("variant", QStringLiteral("text"));
    _button->setCursor(Qt::PointingHandCursor);
    row->addWidget(_button);

    // The task returned by `syncNow` is not kept here; the `_running` flag alone guards against a
    // second click.
    connect(_button, &QPushButton::clicked, this, [this] { syncNow(); });
    connect(&_lastSync, &state::LastSyncNotifier::changed, this, &SyncStatus::refresh);
    // The words "aujourd'hui" and "hier" and the 24-hour colour change with the clock alone.
    _clock = new QTimer(this);
    _clock->setInterval(30'000);
    connect(_clock, &QTimer::timeout, this, &SyncStatus::refresh);
    _clock->start();
    // Run once now so the strip shows the real state before the first notifier change or timer
    // tick.
    refresh();
}

void SyncStatus::setPendingCount(qint64 count) {
    _pending = count;
    refresh();
}

QString SyncStatus::labelText() const {
    return _label->text();
}

QString SyncStatus::pendingText() const {
    // A hidden label still holds its last text, so the visibility check is what makes this empty
    // when nothing waits.
    return _pendingLabel->isHidden() ? QString() : _pendingLabel->text();
}

void SyncStatus::refresh() {
    const QDateTime now = _now();
    const std::optional<QDateTime>& last = _lastSync.state();
    // Never synced counts as stale. Otherwise the age must strictly exceed 24 hours: a sync 23 h
    // 59 min ago is fresh, and one exactly 24 h ago is still fresh. Both times are taken in UTC so
    // a local offset cannot shift the age.
    _stale = !last || last->toUTC().msecsTo(now.toUTC()) > staleAfterMs;
    const QColor ink = _stale ? AppTheme::warning : AppTheme::primaryDark;
    const QColor fill = _stale ? AppTheme::accentLight : AppTheme::primaryLight;
    const QColor border = _stale ? AppTheme::accent : AppTheme::primary;
    // The whole frame style is rebuilt on each refresh so the fill, border and label ink switch
    // together between the two palettes.
    setStyleSheet(
        QStringLiteral("QFrame#syncStatus { background: %1; border: 1px solid %2; border-radius: 14px; }"
                       "QFrame#syncStatus QLabel { color: %3; background: transparent; }")
            .arg(AppTheme::css(fill), AppTheme::css(border), AppTheme::css(ink)));
    _icon->setPixmap(KitIcons::icon(_stale ? KitIcons::CloudOff : KitIcons::CloudDone, ink).pixmap(28, 28));
    // Exposes the stale state as a dynamic property alongside the colours.
    _icon->setProperty("stale", _stale);
    _label->setText(state::LastSyncNotifier::syncLabel(last, now));
    // A count of 1 takes the singular wording and 5 gives "5 modifications…". Zero, including the
    // 0 used while counting, hides the line.
    if (_pending > 0) {
        _pendingLabel->setText(_pending == 1
                                   ? QStringLiteral("1 modification en attente d'envoi")
                                   : QStringLiteral("%1 modifications en attente d'envoi").arg(_pending));
        _pendingLabel->show();
    } else {
        _pendingLabel->hide();
    }
    _button->setIcon(KitIcons::icon(KitIcons::Sync, ink));
    _button->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(ink)));
}

QCoro::Task<> SyncStatus::syncNow() {
    // Returns at once when a sync is already running or no sync function was given, so clicks
    // during a run are ignored.
    if (_running || !_syncNow) co_return;
    // The widget may be destroyed while the sync is awaited. The guard lets the code after the
    // await notice this and touch no member.
    QPointer<SyncStatus> self(this);
    _running = true;
    _button->hide();
    _progress->show();
    QString message;
    try {
        co_await _syncNow();
        message = QStringLiteral("Synchronisation réussie.");
    } catch (const cloud::ApiException& e) {
        message = e.isOffline()
                      ? QStringLiteral("Pas de connexion internet : réessaie quand le réseau revient.")
                      : e.error();
    } catch (const std::exception& e) {
        // Not a cloud error (a database failure during the run): still said, and the button
        // comes back instead of spinning for ever.
        message = QStringLiteral("Erreur : %1").arg(QString::fromUtf8(e.what()));
    }
    // Past this point the strip must still exist; otherwise the coroutine ends without restoring
    // the row or showing the message.
    if (!self) co_return;
    _running = false;
    _progress->hide();
    _button->show();
    refresh();
    // No message is shown when no messenger is found above the strip. Hiding the current one first
    // makes the outcome replace any message still on screen.
    if (auto* messenger = SnackBarMessenger::of(this)) {
        messenger->hideCurrent();
        messenger->show(message, 4000);
    }
}

} // namespace sovaliko::ui
