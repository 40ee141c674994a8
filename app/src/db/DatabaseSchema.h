#pragma once

#include <QStringList>

namespace sovaliko::db {

class Connection;

// Creation of the current schema, the upgrade of older files, the seed rows and the wipe of
// business data. Every function runs on the connection it is given (the worker's).
class DatabaseSchema {
public:
    static constexpr int kVersion = 17;

    // Brings the file to the current version (create when the stored version is 0, upgrade when
    // lower) in one transaction, lowers a journal flag left raised by a crash, and makes sure the
    // query indexes exist. A newer version than this build knows is refused.
    static void migrate(Connection& c);

    static void create(Connection& c);
    static void upgrade(Connection& c, int from);
    static void createQueryIndexes(Connection& c);
    static QStringList queryIndexNames();

    static void seedTables(Connection& c);
    static void seedCategories(Connection& c);
    // What the seeds write, to tell a fresh database from one holding the shop's own changes.
    static const QStringList& defaultTableLabels();
    static const QStringList& defaultCategoryNames();
    static void seedDefaultsIfEmpty(Connection& c);
    // Empties every table of the declared schema in one transaction, with the journal silenced;
    // the flag is lowered again whatever happens.
    static void clearAllBusinessData(Connection& c);
};

} // namespace sovaliko::db
