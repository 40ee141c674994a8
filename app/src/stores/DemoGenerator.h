#pragma once

#include "db/CurrentActor.h"
#include "db/Rows.h"
#include "stores/DemoOptions.h"
#include "stores/WriteStamp.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <random>

namespace sovaliko::db {
class Connection;
}

namespace sovaliko::stores {

// Fills a database with a believable shop through the stores' own operations: a menu with kits
// and purchase costs, sales at tables and direct sales, part payments, credits, corrections,
// expenses, restocks and stock counts, one transaction per day. The same seed, start database
// and last day give the same rows.
class DemoGenerator {
public:
    DemoGenerator(db::Connection& connection, DemoOptions options);

    // Runs on the connection's thread (the database worker, or a command-line tool's own).
    // `progress` is called after each day with the number of days written.
    DemoSummary run(const std::function<void(int)>& progress = {});

private:
    struct Item {
        qint64 id;
        qint64 price;
        qint64 baseCost;
        bool drink;
        int weight;
    };

    quint64 _next();
    qint64 _range(qint64 low, qint64 high); // both included
    bool _chance(int percent);
    const Item& _pickItem();

    void _setUp();
    void _createMenu(const QDate& firstDay);
    void _loadMenu();
    void _pickStaff();
    void _day(const QDate& day, bool last);
    void _restock(const QDate& day);
    // Credits come back to be paid on a later day, at a time within that day's service.
    void _settleCredits(const QDateTime& opening, int minutes);
    void _expenses(const QDate& day);
    void _stockCount(const QDate& day);
    void _sale(const QDateTime& at, bool leaveOpen);
    WriteStamp _stamp(const QDateTime& at) const;

    db::Connection& _c;
    DemoOptions _options;
    std::mt19937_64 _random;
    QList<Item> _menu;
    int _totalWeight = 0;
    QStringList _tables;
    QList<db::CurrentActor::Stamp> _staff;
    double _costDrift = 1.0;
    QMultiMap<QDate, qint64> _settlements; // day → credit order to settle
    DemoSummary _summary;
};

} // namespace sovaliko::stores
