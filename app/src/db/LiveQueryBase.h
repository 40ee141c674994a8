#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>

namespace sovaliko::db {

class AppDatabase;

// The signal and the scheduling of a live query: it runs once when started, then again after
// every committed change of one of its tables, with at most one run in flight and one queued
// (a burst of changes costs two runs, not one per change).
class LiveQueryBase : public QObject {
    Q_OBJECT

public:
    // True until the first run has finished (with a value or an error).
    bool loading() const { return _loading; }
    // The error of the last run, or null when it succeeded.
    std::exception_ptr error() const { return _error; }
    // The error's message (French when it comes from our own code).
    QString errorMessage() const;
    const QStringList& tables() const { return _tables; }
    // Runs started so far (the first one included).
    int runCount() const { return _runCount; }

    // Asks for a fresh run, as if one of the tables had changed.
    void refresh();

signals:
    // Emitted after each run: the value, the error or the loading state may have changed.
    void changed();

protected:
    LiveQueryBase(AppDatabase& database, QStringList tables, QObject* parent);
    // Starts one run on the worker; must call finished() on the UI thread when it is done.
    virtual void startRun() = 0;
    void finished(std::exception_ptr error);
    AppDatabase& database() { return _database; }

private:
    void onTablesChanged(const QSet<QString>& tables);
    void schedule();

    AppDatabase& _database;
    QStringList _tables;
    bool _loading = true;
    bool _running = false;
    bool _queued = false;
    int _runCount = 0;
    std::exception_ptr _error;
};

} // namespace sovaliko::db
