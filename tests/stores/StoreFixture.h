#pragma once

// A real encrypted database in a temporary folder, the stores over it, and a settable clock.

#include "core/ManualClock.h"
#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/Records.h"
#include "db/ValidationError.h"
#include "stores/BlockingWait.h"
#include "stores/CategoryDao.h"
#include "stores/ExpenseDao.h"
#include "stores/OrderDao.h"
#include "stores/PaymentDao.h"
#include "stores/ProductDao.h"
#include "stores/StockMovementDao.h"
#include "stores/TableDao.h"
#include "stores/UserDao.h"
#include "support/Fakes.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace sovaliko::testing {

// Writes the expected texts with '_' for U+00A0 so that the tables stay readable.
inline QString nbsp(const char* s) { return QString::fromUtf8(s).replace(QLatin1Char('_'), QChar(0x00A0)); }

template <class T> T await(QCoro::Task<T>&& task) { return stores::blockingWait(std::move(task)); }
inline void await(QCoro::Task<void>&& task) { stores::blockingWait(std::move(task)); }

class StoreFixture : public ::testing::Test {
public:
    StoreFixture()
        : clock(QDateTime(QDate(2026, 3, 14), QTime(12, 0))),
          db(db::AppDatabase::Options{QDir(fake.directories->supportDir()).filePath(QStringLiteral("t.sqlite")),
                                      fake.secureStorage}),
          orders(db, clock), payments(db, clock), tables(db, clock), products(db, clock), categories(db, clock),
          movements(db, clock), expenses(db, clock), users(db, clock) {}

    template <class F> auto sync(F fn) { return await(db.run(std::move(fn))); }

    // Lets watched queries catch up: the worker runs jobs in order and their results come back as
    // queued calls, so a few empty round trips with the events processed in between deliver every
    // re-run that earlier writes caused.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            sync([](db::Connection&) {});
            QCoreApplication::processEvents();
        }
    }
    template <class T> const T& current(const std::unique_ptr<db::LiveQuery<T>>& query) {
        settle();
        EXPECT_TRUE(query->hasValue()) << query->errorMessage().toStdString();
        static const T empty{};
        return query->hasValue() ? *query->value() : empty;
    }

    qint64 categoryId() {
        return sync([](db::Connection& c) { return *c.queryInt(QStringLiteral("SELECT min(id) FROM categories")); });
    }

    // A product sold by the unit, with a pack when kitSize is given.
    qint64 addProduct(const QString& name, qint64 price, qint64 stock, std::optional<qint64> kitSize = std::nullopt,
                      std::optional<qint64> kitPrice = std::nullopt, qint64 purchasePrice = 0) {
        db::ProductRecord r;
        r.name = name;
        r.priceInFcfa = price;
        r.categoryId = categoryId();
        r.stockQuantity = stock;
        r.purchasePriceInFcfa = purchasePrice;
        r.kitSize = kitSize;
        r.kitPriceInFcfa = kitPrice;
        return await(products.insertProduct(r));
    }
    db::Product product(qint64 id) { return await(products.getById(id)); }
    db::Order order(qint64 id) {
        return sync([id](db::Connection& c) { return stores::OrderDao::getOrder(c, id); });
    }
    QList<db::OrderItem> lines(qint64 orderId) {
        QList<db::OrderItem> out;
        for (const auto& i : await(orders.getOrderWithItems(orderId)).items) out << i.item;
        return out;
    }
    QList<db::AuditLog> audit() {
        return sync([](db::Connection& c) {
            QList<db::AuditLog> out = db::AppDatabase::latestAuditLogs(c);
            std::reverse(out.begin(), out.end()); // oldest first
            return out;
        });
    }
    qint64 sell(qint64 productId, qint64 units, const QString& label = QStringLiteral("Table 1"),
                std::optional<qint64> unitPrice = std::nullopt) {
        const qint64 price = unitPrice.value_or(product(productId).priceInFcfa);
        return await(orders.createOrder({stores::LineRequest{QString(), productId, units, price}}, label));
    }

    FakePlatform fake;
    core::ManualClock clock;
    db::AppDatabase db;
    stores::OrderDao orders;
    stores::PaymentDao payments;
    stores::TableDao tables;
    stores::ProductDao products;
    stores::CategoryDao categories;
    stores::StockMovementDao movements;
    stores::ExpenseDao expenses;
    stores::UserDao users;
};

} // namespace sovaliko::testing
