#pragma once

#include <QString>

namespace sovaliko::db {

// What one step of the upgrade table can do. The database runs them; a test records them to
// rebuild the schema of any older version from the same table.
class UpgradeActions {
public:
    virtual ~UpgradeActions() = default;
    virtual void createTable(const QString& table) = 0;
    virtual void addColumn(const QString& table, const QString& column) = 0;
    virtual void seedTables() = 0;
    virtual void createSyncIndexes() = 0;
    virtual void createSyncFlags() = 0;
    virtual void reconcileStockMovements() = 0;
    virtual void createSyncTriggers() = 0;
    virtual void enqueueAllExisting() = 0;
};

} // namespace sovaliko::db
