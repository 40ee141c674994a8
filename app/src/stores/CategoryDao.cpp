/*
 * Reads and writes the categories table. Each operation exists twice: a static form that works on
 * a given connection, so it can join a caller's transaction, and an asynchronous form that
 * captures its arguments by value and hands the static form to the database worker through run.
 * Watchers rerun one of the static queries whenever the categories table changes. Top-level rows
 * are those with a null parent_id.
 */
#include "stores/CategoryDao.h"

namespace sovaliko::stores {

using db::Category;
using db::Connection;

namespace {

// Every query selects the table's full column list, so each returns rows of the same shape for
// readRows.
QString selectCategories(const QString& rest) {
    return QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("categories")) +
           QStringLiteral(" FROM categories ") + rest;
}

} // namespace

CategoryDao::Categories CategoryDao::topLevel(Connection& c) {
    db::Statement s =
        c.prepare(selectCategories(QStringLiteral("WHERE parent_id IS NULL ORDER BY sort_order ASC")));
    return readRows<Category>(s);
}

CategoryDao::Categories CategoryDao::children(Connection& c, qint64 parentId) {
    db::Statement s =
        c.prepare(selectCategories(QStringLiteral("WHERE parent_id = ? ORDER BY sort_order ASC, name ASC")));
    s.bindAll(parentId);
    return readRows<Category>(s);
}

CategoryDao::Categories CategoryDao::all(Connection& c) {
    db::Statement s = c.prepare(selectCategories(QStringLiteral("ORDER BY sort_order ASC")));
    return readRows<Category>(s);
}

qint64 CategoryDao::childCount(Connection& c, qint64 categoryId) {
    // A missing result counts as zero.
    return c.queryInt(QStringLiteral("SELECT COUNT(id) FROM categories WHERE parent_id = ?"), categoryId)
        .value_or(0);
}

qint64 CategoryDao::insertCategory(Connection& c, const WriteStamp& stamp, db::CategoryRecord category) {
    // A record with no creation time takes the stamp's moment, so generated writes keep the time
    // of their simulated operation.
    if (!category.createdAt) category.createdAt = stamp.now;
    return db::insertRecord(c, category);
}

qint64 CategoryDao::insertSubcategory(Connection& c, const WriteStamp& stamp, qint64 parentId,
                                      const QString& name) {
    // With no child yet MAX is NULL, the fallback -1 applies and the first child gets sort_order
    // 0. With children at 0, 1 and 4, the next one gets 5.
    const qint64 last =
        c.queryInt(QStringLiteral("SELECT MAX(sort_order) FROM categories WHERE parent_id = ?"), parentId)
            .value_or(-1);
    db::CategoryRecord r;
    r.name = name;
    r.parentId = std::optional<qint64>(parentId);
    r.sortOrder = last + 1;
    return insertCategory(c, stamp, r);
}

// Copies the editable columns, parentId included, onto a record and writes it by the row's id.
void CategoryDao::updateCategory(Connection& c, const Category& category) {
    db::CategoryRecord r;
    r.uuid = category.uuid;
    r.name = category.name;
    r.sortOrder = category.sortOrder;
    r.createdAt = category.createdAt;
    r.parentId = category.parentId;
    db::updateRecord(c, category.id, r);
}

std::unique_ptr<db::LiveQuery<CategoryDao::Categories>> CategoryDao::watchTopLevel(QObject* parent) const {
    return watch<Categories>({QStringLiteral("categories")}, &CategoryDao::topLevel, parent);
}

std::unique_ptr<db::LiveQuery<CategoryDao::Categories>> CategoryDao::watchChildren(qint64 parentId,
                                                                                   QObject* parent) const {
    // parentId is captured by value because the watcher reruns this lambda on each table change,
    // long after this call has returned.
    return watch<Categories>(
        {QStringLiteral("categories")}, [parentId](Connection& c) { return children(c, parentId); }, parent);
}

std::unique_ptr<db::LiveQuery<CategoryDao::Categories>> CategoryDao::watchAll(QObject* parent) const {
    return watch<Categories>({QStringLiteral("categories")}, &CategoryDao::all, parent);
}

QCoro::Task<qint64> CategoryDao::childCount(qint64 categoryId) {
    return database().run([categoryId](Connection& c) { return childCount(c, categoryId); });
}

QCoro::Task<qint64> CategoryDao::insertCategory(db::CategoryRecord category) {
    // The stamp is taken when the call is made, not when the worker gets to the job.
    const WriteStamp s = stamp();
    return database().run(
        [s, category](Connection& c) { return insertCategory(c, s, category); });
}

// The read of the last position and the insert run in one job of the worker, so no other write
// of this process comes between them.
QCoro::Task<qint64> CategoryDao::insertSubcategory(qint64 parentId, QString name) {
    const WriteStamp s = stamp();
    return database().run(
        [s, parentId, name](Connection& c) { return insertSubcategory(c, s, parentId, name); });
}

QCoro::Task<void> CategoryDao::updateCategory(Category category) {
    return database().run([category](Connection& c) { updateCategory(c, category); });
}

QCoro::Task<void> CategoryDao::deleteCategory(Category category) {
    // Only the id is captured into the job.
    const qint64 id = category.id;
    return database().run(
        [id](Connection& c) { c.execute(QStringLiteral("DELETE FROM categories WHERE id = ?"), id); });
}

} // namespace sovaliko::stores
