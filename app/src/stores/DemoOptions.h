#pragma once

#include <QDate>

namespace sovaliko::stores {

// What the demo generator writes: `days` days of trade ending on `lastDay`.
struct DemoOptions {
    int days = 30;
    int ordersPerDay = 40;
    quint64 seed = 1;
    QDate lastDay;       // invalid: today
    int products = 0;    // 0: the base menu; more adds size and portion variants up to this count
    int openAtEnd = 3;   // sales of the last day left open, so the floor shows occupied tables
};

// What it wrote.
struct DemoSummary {
    qint64 orders = 0;
    qint64 lines = 0;
    qint64 payments = 0;
    qint64 products = 0;
    qint64 expenses = 0;
    qint64 elapsedMs = 0;
};

} // namespace sovaliko::stores
