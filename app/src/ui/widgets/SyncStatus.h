#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace sovaliko::state {
class LastSyncNotifier;
}

namespace sovaliko::ui {

class LoadingState;

// The sync status strip: when the till last reached its cloud workspace, how many changes still
// wait to be sent, and a "Synchroniser" button that runs a refresh at once and says how it went.
// Green when the last refresh is less than 24 hours old, orange otherwise.
class SyncStatus : public QFrame {
    Q_OBJECT

public:
    using SyncNow = std::function<QCoro::Task<void>()>;
    using Now = std::function<QDateTime()>;
    static constexpr qint64 staleAfterMs = 24LL * 3600 * 1000;

    SyncStatus(state::LastSyncNotifier& lastSync, SyncNow runSync, Now now = {}, QWidget* parent = nullptr);

    // The number of changes waiting in the sync journal (0 while it is being counted).
    void setPendingCount(qint64 count);

    bool isStale() const { return _stale; }
    bool isRunning() const { return _running; }
    QString labelText() const;
    QString pendingText() const; // empty when nothing waits
    QPushButton* syncButton() const { return _button; }

    QCoro::Task<> syncNow();
    // Re-reads the clock (the label says "aujourd'hui" or "hier" and the colour follows the age).
    void refresh();

private:
    state::LastSyncNotifier& _lastSync;
    SyncNow _syncNow;
    Now _now;
    qint64 _pending = 0;
    bool _stale = true;
    bool _running = false;

    QLabel* _icon;
    QLabel* _label;
    QLabel* _pendingLabel;
    QPushButton* _button;
    LoadingState* _progress;
    QTimer* _clock;
};

} // namespace sovaliko::ui
