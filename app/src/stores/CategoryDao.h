/*
 * Declares the category store. The asynchronous members are for the UI and run on the database
 * worker. The static members take a connection, for code already inside a job or a transaction.
 */
#pragma once

#include "db/Records.h"
#include "stores/Store.h"

namespace sovaliko::stores {

// The two-level tree of menu categories.
class CategoryDao : public Store {
public:
    using Store::Store;

    using Categories = QList<db::Category>;

    // Each watcher returns a live query owned by the caller, which reruns its query whenever the
    // categories table changes.
    std::unique_ptr<db::LiveQuery<Categories>> watchTopLevel(QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Categories>> watchChildren(qint64 parentId,
                                                             QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Categories>> watchAll(QObject* parent = nullptr) const;
    QCoro::Task<qint64> childCount(qint64 categoryId);
    QCoro::Task<qint64> insertCategory(db::CategoryRecord category);
    QCoro::Task<qint64> insertSubcategory(qint64 parentId, QString name);
    QCoro::Task<void> updateCategory(db::Category category);
    QCoro::Task<void> deleteCategory(db::Category category);

    // All three return rows ordered by sort_order; children tie-break on name.
    static Categories topLevel(db::Connection& c);
    static Categories children(db::Connection& c, qint64 parentId);
    static Categories all(db::Connection& c);
    static qint64 childCount(db::Connection& c, qint64 categoryId);
    // Fills createdAt from the stamp when the record has none, and returns the new row's id.
    static qint64 insertCategory(db::Connection& c, const WriteStamp& stamp, db::CategoryRecord category);
    // Placed after the parent's last child.
    static qint64 insertSubcategory(db::Connection& c, const WriteStamp& stamp, qint64 parentId,
                                    const QString& name);
    static void updateCategory(db::Connection& c, const db::Category& category);
};

} // namespace sovaliko::stores
