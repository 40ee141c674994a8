/*
 * Schedules the runs of a live query and reports their outcome. A table-change notice or refresh()
 * goes through schedule(), which starts a run or, while one is in flight, only sets the queued
 * flag. finished() records the error, emits changed() and then starts the queued run, if any.
 * errorMessage() gets its text by rethrowing the stored exception and catching it by type.
 */
#include "db/LiveQueryBase.h"

#include "db/AppDatabase.h"
#include "db/DatabaseError.h"
#include "db/ValidationError.h"
#include "platform/PlatformError.h"

namespace sovaliko::db {

LiveQueryBase::LiveQueryBase(AppDatabase& database, QStringList tables, QObject* parent)
    : QObject(parent), _database(database), _tables(std::move(tables)) {
    connect(&database, &AppDatabase::tablesChanged, this, &LiveQueryBase::onTablesChanged);
}

QString LiveQueryBase::errorMessage() const {
    if (!_error) return QString();
    try {
        std::rethrow_exception(_error);
    } catch (const DatabaseError& e) {
        return e.message();
    } catch (const ValidationError& e) {
        return e.message();
    } catch (const platform::PlatformError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

void LiveQueryBase::refresh() {
    schedule();
}

void LiveQueryBase::onTablesChanged(const QSet<QString>& tables) {
    for (const QString& t : std::as_const(_tables))
        if (tables.contains(t)) {
            schedule();
            return;
        }
}

void LiveQueryBase::schedule() {
    if (_running) {
        // Any number of requests during one run collapse into this flag, so three changes mid-run
        // cost one more run.
        _queued = true;
        return;
    }
    _running = true;
    ++_runCount;
    startRun();
}

void LiveQueryBase::finished(std::exception_ptr error) {
    _running = false;
    _loading = false;
    _error = error;
    emit changed();
    if (_queued) {
        _queued = false;
        schedule();
    }
}

} // namespace sovaliko::db
