/*
 * Fills a database with a simulated history of a bar-restaurant's trade, day by day, through the
 * same static store calls the app uses, so stock, payments, credits and audit entries follow the
 * stores' own rules. run seeds defaults and the menu in one transaction, then writes each day in
 * its own: deliveries and their purchases, fixed and random expenses, a weekly stock count, the
 * credits that fall due, then sales spread over the opening hours. A single generator seeded from
 * the options drives every random choice. Each write is stamped with a simulated moment and a
 * staff member chosen by date and shift.
 */
#include "stores/DemoGenerator.h"

#include "db/Connection.h"
#include "db/DatabaseSchema.h"
#include "db/Records.h"
#include "db/Transaction.h"
#include "stores/CategoryDao.h"
#include "stores/ExpenseDao.h"
#include "stores/InsufficientStockException.h"
#include "stores/OrderDao.h"
#include "stores/PaymentDao.h"
#include "stores/ProductDao.h"
#include "stores/RemovalLimit.h"
#include "stores/TableDao.h"
#include "stores/UserDao.h"

#include <QElapsedTimer>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace sovaliko::stores {

using db::Connection;
using db::PaymentMethod;

namespace {

// One line of the built-in menu, with unit price and cost in FCFA. kitSize and kitPrice describe a
// pack sold at its own price. weight is the relative chance of being ordered, so an entry of
// weight 14 comes up seven times as often as one of weight 2.
struct MenuEntry {
    const char* category;
    const char* name;
    qint64 price;
    qint64 cost;
    qint64 kitSize; // 0: no kit
    qint64 kitPrice;
    bool drink;
    int weight; // how often it is ordered
};

// A maquis menu: drinks by the unit or by the pack, grills and their sides.
const MenuEntry kMenu[] = {
    {"Bières", "Bière blonde 65 cl", 700, 480, 12, 8000, true, 14},
    {"Bières", "Bière brune 65 cl", 800, 550, 12, 9000, true, 8},
    {"Bières", "Bière pression 33 cl", 500, 330, 6, 2700, true, 10},
    {"Bières", "Bière forte 50 cl", 900, 620, 6, 5000, true, 5},
    {"Bières", "Panaché 33 cl", 600, 400, 0, 0, true, 3},
    {"Sucreries", "Coca 33 cl", 500, 300, 6, 2700, true, 10},
    {"Sucreries", "Fanta orange 33 cl", 500, 300, 6, 2700, true, 7},
    {"Sucreries", "Sprite 33 cl", 500, 300, 6, 2700, true, 4},
    {"Sucreries", "Tonic 33 cl", 600, 380, 0, 0, true, 2},
    {"Sucreries", "Jus de bissap", 500, 200, 0, 0, true, 5},
    {"Sucreries", "Jus de gingembre", 500, 200, 0, 0, true, 5},
    {"Vins", "Vin rouge (verre)", 1000, 600, 0, 0, true, 3},
    {"Vins", "Vin rouge (bouteille)", 6000, 3800, 0, 0, true, 1},
    {"Vins", "Vin rosé (bouteille)", 6500, 4000, 0, 0, true, 1},
    {"Liqueurs", "Whisky (dose)", 1500, 800, 0, 0, true, 2},
    {"Liqueurs", "Pastis (dose)", 1000, 500, 0, 0, true, 1},
    {"Liqueurs", "Liqueur de café (dose)", 1200, 650, 0, 0, true, 1},
    {"Eau", "Eau minérale 1,5 L", 600, 350, 6, 3300, true, 6},
    {"Eau", "Eau minérale 50 cl", 300, 150, 12, 3200, true, 6},
    {"Autres", "Café", 300, 100, 0, 0, true, 3},
    {"Autres", "Thé à la menthe", 300, 80, 0, 0, true, 2},
    {"Grillades", "Poulet braisé", 4000, 2300, 0, 0, false, 6},
    {"Grillades", "Poisson braisé (carpe)", 5000, 3000, 0, 0, false, 4},
    {"Grillades", "Brochettes de bœuf (3)", 1500, 800, 0, 0, false, 6},
    {"Grillades", "Côtelettes de mouton", 3500, 2000, 0, 0, false, 2},
    {"Grillades", "Porc au four", 3000, 1700, 0, 0, false, 3},
    {"Grillades", "Choukouya", 2500, 1400, 0, 0, false, 3},
    {"Accompagnements", "Attiéké", 500, 200, 0, 0, false, 8},
    {"Accompagnements", "Alloco", 500, 200, 0, 0, false, 7},
    {"Accompagnements", "Frites", 700, 250, 0, 0, false, 4},
    {"Accompagnements", "Riz blanc", 500, 150, 0, 0, false, 3},
    {"Accompagnements", "Placali", 500, 200, 0, 0, false, 2},
    {"Sauces", "Sauce graine", 1500, 700, 0, 0, false, 2},
    {"Sauces", "Sauce arachide", 1500, 700, 0, 0, false, 2},
    {"Sauces", "Piment frais", 200, 50, 0, 0, false, 3},
    {"Desserts", "Salade de fruits", 1000, 450, 0, 0, false, 2},
    {"Desserts", "Yaourt", 500, 250, 0, 0, false, 2},
    {"Desserts", "Dégué", 700, 300, 0, 0, false, 2},
};

// Suffixes for copies of the menu when more products are asked for than it holds. Round 1 takes
// the first suffix; round 7 takes the first again with " 7" appended.
const char* const kVariants[] = {"grand format", "petit format", "fraîche", "maison", "spéciale", "du chef"};

// Names given to credit customers; each one's index also derives the contact string written with
// its credit.
const char* const kClients[] = {
    "Moussa Traoré", "Fatou Diallo",   "Jean-Baptiste Kouamé", "Aminata Ouattara", "Serge Yao",
    "Mariam Koné",   "Ibrahim Sanogo", "Adjoua N’Guessan",     "Rodrigue Gnagne",  "Salimata Bamba"};

// Sales are spread over the 810 minutes that follow this opening time.
const QTime kOpening(10, 0);
constexpr int kServiceMinutes = 13 * 60 + 30; // 10h00 to 23h30

} // namespace

// The options are normalised once: no valid last day means today, there is at least one day, and
// the number of sales a day is never negative.
DemoGenerator::DemoGenerator(Connection& connection, DemoOptions options)
    : _c(connection), _options(std::move(options)), _random(_options.seed) {
    if (!_options.lastDay.isValid()) _options.lastDay = QDate::currentDate();
    _options.days = std::max(1, _options.days);
    _options.ordersPerDay = std::max(0, _options.ordersPerDay);
}

quint64 DemoGenerator::_next() {
    return _random();
}

// Inclusive at both ends: _range(1, 4) yields 1, 2, 3 or 4. An empty or reversed range yields low.
qint64 DemoGenerator::_range(qint64 low, qint64 high) {
    if (high <= low) return low;
    return low + qint64(_next() % quint64(high - low + 1));
}

// _chance(35) holds for 35 of the 100 outcomes; 0 never holds and 100 always does.
bool DemoGenerator::_chance(int percent) {
    return _range(0, 99) < percent;
}

// Weighted pick: r lies in [0, total weight), and each item subtracts its weight until r drops
// below zero. With weights 14 and 8 and r = 17, the first leaves 3 and the second makes it -5, so
// the second item is chosen. Sales only run when the menu is non-empty, since _day returns first
// otherwise.
const DemoGenerator::Item& DemoGenerator::_pickItem() {
    qint64 r = _range(0, _totalWeight - 1);
    for (const Item& item : _menu) {
        r -= item.weight;
        if (r < 0) return item;
    }
    return _menu.last();
}

WriteStamp DemoGenerator::_stamp(const QDateTime& at) const {
    // Staff take turns: the first person holds the day service, the second the evening.
    db::CurrentActor::Stamp actor;
    // With two staff, day 40 before 17:00 picks index 40 % 2 = 0, and from 17:00 index 1; the next
    // day the two swap. With no staff the actor stays default.
    if (!_staff.isEmpty()) {
        const int shift = at.time().hour() >= 17 ? 1 : 0;
        actor = _staff.at((at.date().dayOfYear() + shift) % _staff.size());
    }
    return WriteStamp{at, actor};
}

DemoSummary DemoGenerator::run(const std::function<void(int)>& progress) {
    QElapsedTimer timer;
    timer.start();
    auto count = [this](const char* table) {
        return _c.queryInt(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table)))
            .value_or(0);
    };
    // Counts taken before any write let the summary report only what this run added, even on a
    // database that already held data.
    const qint64 orders = count("orders"), lines = count("order_items"), payments = count("payments"),
                 products = count("products"), expenses = count("expenses");

    // With days = 30 and a last day on the 30th, the first day is the 1st.
    const QDate first = _options.lastDay.addDays(-(_options.days - 1));
    {
        db::Transaction t(_c);
        _setUp();
        // The menu is created only when no product exists; otherwise the existing catalogue is
        // reused, and _loadMenu reads whatever products are there.
        if (count("products") == 0) _createMenu(first);
        _loadMenu();
        t.commit();
    }
    for (int i = 0; i < _options.days; ++i) {
        // Each day commits on its own, so days already written stay in place if a later day
        // throws.
        db::Transaction t(_c);
        _day(first.addDays(i), i == _options.days - 1);
        t.commit();
        // Progress receives the number of days completed, from 1 to days.
        if (progress) progress(i + 1);
    }

    _summary.orders = count("orders") - orders;
    _summary.lines = count("order_items") - lines;
    _summary.payments = count("payments") - payments;
    _summary.products = count("products") - products;
    _summary.expenses = count("expenses") - expenses;
    _summary.elapsedMs = timer.elapsed();
    return _summary;
}

void DemoGenerator::_setUp() {
    // Seeds the default tables and categories when they are missing, then collects the table
    // labels that sales will use.
    db::DatabaseSchema::seedDefaultsIfEmpty(_c);
    for (const db::RestaurantTable& t : TableDao::all(_c))
        _tables << t.label;
    _pickStaff();
}

void DemoGenerator::_pickStaff() {
    // The device's own staff when it has any, so that every device of a workspace shows the
    // same names; two invented people otherwise.
    for (const db::AppUser& u : UserDao::listed(_c))
        if (u.isActive) _staff << db::CurrentActor::Stamp{u.remoteId, u.name};
    if (!_staff.isEmpty()) return;
    // A fixed namespace and fixed names give the two invented people the same ids on every run and
    // every device.
    const QUuid space = QUuid::fromString(QStringLiteral("{6f1c2a5e-3d4b-4c7a-9e21-5b8d0f7a1c33}"));
    _staff << db::CurrentActor::Stamp{
        QUuid::createUuidV5(space, QStringLiteral("demo-1")).toString(QUuid::WithoutBraces),
        QStringLiteral("Awa Koné")};
    _staff << db::CurrentActor::Stamp{
        QUuid::createUuidV5(space, QStringLiteral("demo-2")).toString(QUuid::WithoutBraces),
        QStringLiteral("Yao Kouassi")};
}

void DemoGenerator::_createMenu(const QDate& firstDay) {
    // Menu entries land in the existing category of the same name. Any other entry falls back to
    // the first top-level category, or to a new "Menu" category when none exists.
    QHash<QString, qint64> categories;
    for (const db::Category& cat : CategoryDao::all(_c))
        categories.insert(cat.name, cat.id);
    const CategoryDao::Categories top = CategoryDao::topLevel(_c);
    const qint64 fallback = top.isEmpty()
                                ? CategoryDao::insertCategory(_c, _stamp(QDateTime(firstDay, QTime(8, 0))),
                                                              [] {
                                                                  db::CategoryRecord r;
                                                                  r.name = QStringLiteral("Menu");
                                                                  return r;
                                                              }())
                                : top.first().id;

    const int base = int(std::size(kMenu));
    const int wanted = std::max(base, _options.products);
    // A sale holds 2.5 lines on average: 100 sales a day over 38 products gives about 6.58 orders
    // per product.
    const double ordersPerProduct = double(_options.ordersPerDay) * 2.5 / double(wanted);
    for (int i = 0; i < wanted; ++i) {
        const MenuEntry& e = kMenu[i % base];
        const int round = i / base;
        QString name = QString::fromUtf8(e.name);
        // Variants of the menu for a large catalogue: each its own size or recipe and price.
        if (round > 0) {
            name +=
                QStringLiteral(" · ") + QString::fromUtf8(kVariants[(round - 1) % int(std::size(kVariants))]);
            if (round > int(std::size(kVariants))) name += QStringLiteral(" ") + QString::number(round);
        }
        // Each later round costs 10% more per round: in round 2, a 700 entry is priced 700 × 120 /
        // 100 = 840.
        const qint64 scale = 100 + 10 * round;
        // Opening stock is twenty times the per-product figure, rounded up to a multiple of 12 and
        // never below 24. With 6.58: 6.58 × 20 / 12 = 10.97, ceil 11, × 12 = 132.
        const qint64 opening = std::max<qint64>(24, qint64(std::ceil(ordersPerProduct * 2 * 10 / 12.0)) * 12);
        db::ProductRecord r;
        r.name = name;
        r.priceInFcfa = e.price * scale / 100;
        r.categoryId = categories.value(QString::fromUtf8(e.category), fallback);
        r.stockQuantity = opening;
        r.minStock = e.drink ? 12 : 5;
        r.purchasePriceInFcfa = e.cost * scale / 100;
        r.description = QString();
        // Entries with kitSize 0 get no pack; otherwise the pack price scales like the unit price.
        r.kitSize = e.kitSize ? std::optional<qint64>(e.kitSize) : std::nullopt;
        r.kitPriceInFcfa = e.kitSize ? std::optional<qint64>(e.kitPrice * scale / 100) : std::nullopt;
        ProductDao::insertProduct(_c, _stamp(QDateTime(firstDay, QTime(8, 0))), r);
    }
}

void DemoGenerator::_loadMenu() {
    QHash<QString, const MenuEntry*> byName;
    for (const MenuEntry& e : kMenu)
        byName.insert(QString::fromUtf8(e.name), &e);
    _menu.clear();
    _totalWeight = 0;
    for (const db::Product& p : ProductDao::all(_c)) {
        if (!p.isAvailable) continue;
        // Products are matched back to menu entries by the part of the name before " · ", so
        // variants inherit their entry's weight and drink flag. Products not from the menu get
        // weight 2 and count as drinks.
        const QString baseName = p.name.section(QStringLiteral(" · "), 0, 0);
        const MenuEntry* e = byName.value(baseName);
        const int weight = e ? e->weight : 2;
        // The delivery cost basis is the purchase price, raised to 60% of the sale price when
        // lower: a 1 000 product bought at 400 is costed at 600.
        _menu << Item{p.id, p.priceInFcfa, std::max<qint64>(p.purchasePriceInFcfa, p.priceInFcfa * 6 / 10),
                      e ? e->drink : true, weight};
        _totalWeight += weight;
    }
}

void DemoGenerator::_day(const QDate& day, bool last) {
    if (_menu.isEmpty()) return;
    // On the first of each month supplier costs drift by a factor between 0.98 and 1.05,
    // compounding from month to month.
    if (day.day() == 1) _costDrift *= 0.98 + double(_range(0, 7)) / 100.0;
    _restock(day);
    _expenses(day);
    // A stock count happens each Monday (dayOfWeek 1) and on the last day.
    if (day.dayOfWeek() == 1 || last) _stockCount(day);

    // Busier at the weekend; the week averages the asked number of sales a day.
    static const int kDayShare[] = {90, 90, 90, 90, 120, 130, 90};
    // Monday to Thursday and Sunday take 90%, Friday 120% and Saturday 130%, which averages 100%
    // over the week: with 100 asked, a Saturday gets 130.
    int orders = _options.ordersPerDay * kDayShare[day.dayOfWeek() - 1] / 100;
    QTime start = kOpening;
    int minutes = kServiceMinutes;
    if (last && day == QDate::currentDate()) {
        // Today stops at the present moment: nothing is sold in the future.
        const QTime now = QTime::currentTime();
        // When the last day is today, sales end a minute before now (never before minute 5). They
        // start at 10:00 or two hours before the end, whichever is earlier. At 08:30 the end is
        // minute 509 and the start 06:29, a 120-minute window; at 15:00 the window is 10:00 to
        // 14:59. The sale count shrinks in proportion but stays above openAtEnd.
        const int end = std::max(5, now.hour() * 60 + now.minute() - 1);
        const int begin = std::max(0, std::min(kOpening.hour() * 60, end - 120));
        start = QTime(begin / 60, begin % 60);
        minutes = end - begin;
        orders = std::max(orders * minutes / kServiceMinutes, _options.openAtEnd + 1);
    }
    // Credits due on this date are settled first, at random moments within the same window.
    _settleCredits(QDateTime(day, start), minutes);
    // On the last day, the final `open` sales stay unpaid and remain as open orders.
    const int open = last ? std::min(_options.openAtEnd, orders) : 0;
    for (int i = 0; i < orders; ++i) {
        const int spacing = std::max(1, minutes / std::max(1, orders));
        // Each sale takes its even share of the window plus a jitter of up to one spacing, and a
        // random second. With 810 minutes and 90 sales, sale 10 lands between minute 90 and minute
        // 98.
        const qint64 offset = qint64(i) * minutes / std::max(1, orders) + _range(0, spacing - 1);
        _sale(QDateTime(day, start).addSecs(offset * 60 + _range(0, 59)), i >= orders - open);
    }
}

void DemoGenerator::_settleCredits(const QDateTime& opening, int minutes) {
    // _settlements maps a due date to credit orders; this date's entries are removed whether or
    // not they still need paying.
    const QList<qint64> due = _settlements.values(opening.date());
    _settlements.remove(opening.date());
    for (const qint64 orderId : due) {
        const db::Order order = OrderDao::getOrder(_c, orderId);
        const qint64 owed = order.totalInFcfa - PaymentDao::totalPaid(_c, orderId);
        // Orders no longer on credit, or already paid off, are skipped. Otherwise the whole
        // remaining debt is paid at once, in cash 60% of the time.
        if (order.status != db::OrderStatus::credit || owed <= 0) continue;
        const QDateTime at = opening.addSecs(_range(0, std::max(1, minutes) - 1) * 60);
        PaymentDao::createPayment(_c, _stamp(at), owed,
                                  _chance(60) ? PaymentMethod::cash : PaymentMethod::mobileMoney, orderId,
                                  QString());
    }
}

void DemoGenerator::_restock(const QDate& day) {
    qint64 drinks = 0, food = 0;
    // Each item's daily need is its weighted share plus one. With 100 sales, weight 14 and a total
    // weight of 150: ceil(500 × 14 / 150) + 1 = 48.
    const double perItem = double(_options.ordersPerDay) * 2.5 * 2.0;
    const WriteStamp stamp = _stamp(QDateTime(day, QTime(8, 30)));
    for (const Item& item : _menu) {
        const std::optional<db::Product> p = ProductDao::find(_c, item.id);
        if (!p) continue;
        const qint64 daily = qint64(std::ceil(perItem * item.weight / std::max(1, _totalWeight))) + 1;
        // A product is restocked only below three days' need plus its minimum. The delivery is ten
        // days' need rounded up to dozens: need 48 gives ((480 + 11) / 12) × 12 = 480.
        if (p->stockQuantity >= 3 * daily + p->minStock) continue;
        const qint64 quantity = ((10 * daily + 11) / 12) * 12;
        // Suppliers' prices move a little from one delivery to the next.
        const qint64 cost =
            qint64(std::llround(double(item.baseCost) * _costDrift * double(97 + _range(0, 6)) / 100.0));
        ProductDao::restock(_c, stamp, item.id, quantity, cost);
        (item.drink ? drinks : food) += quantity * cost;
    }
    // The day's deliveries are paid as one drinks expense and one food expense, each skipped when
    // nothing was bought.
    auto purchase = [&](qint64 amount, db::ExpenseCategory category, const QString& label) {
        if (amount <= 0) return;
        ExpenseDao::addExpense(_c, stamp,
                               ExpenseInput{amount, category, label,
                                            _chance(60) ? PaymentMethod::cash : PaymentMethod::mobileMoney,
                                            QString(), stamp.now});
    };
    purchase(drinks, db::ExpenseCategory::drinks, QStringLiteral("Livraison de boissons"));
    purchase(food, db::ExpenseCategory::food, QStringLiteral("Marché : viande, poisson, légumes"));
}

void DemoGenerator::_expenses(const QDate& day) {
    auto add = [&](int hour, qint64 amount, db::ExpenseCategory category, const QString& label,
                   PaymentMethod method, const QString& note = {}) {
        const WriteStamp s = _stamp(QDateTime(day, QTime(hour, int(_range(0, 59)))));
        ExpenseDao::addExpense(_c, s, ExpenseInput{amount, category, label, method, note, s.now});
    };
    // Fixed charges fall on set days of the month: rent on the 1st, electricity on the 5th, water
    // on the 10th, and one salary per staff member on the 28th. Charcoal comes each Saturday
    // (dayOfWeek 6); taxi and ice come on random days.
    if (day.day() == 1)
        add(9, 150000, db::ExpenseCategory::rent, QStringLiteral("Loyer du local"),
            PaymentMethod::mobileMoney);
    if (day.day() == 5)
        add(11, _range(35, 60) * 1000, db::ExpenseCategory::utilities,
            QStringLiteral("Facture d’électricité"), PaymentMethod::mobileMoney);
    if (day.day() == 10)
        add(11, _range(8, 15) * 1000, db::ExpenseCategory::utilities, QStringLiteral("Facture d’eau"),
            PaymentMethod::cash);
    if (day.day() == 28) {
        for (const auto& person : _staff)
            add(22, 75000, db::ExpenseCategory::salary, QStringLiteral("Salaire du mois"),
                PaymentMethod::cash, person.name.value_or(QString()));
    }
    if (day.dayOfWeek() == 6)
        add(9, _range(10, 15) * 1000, db::ExpenseCategory::other,
            QStringLiteral("Charbon pour les grillades"), PaymentMethod::cash);
    if (_chance(30))
        add(15, _range(1, 3) * 1000, db::ExpenseCategory::transport, QStringLiteral("Taxi pour la livraison"),
            PaymentMethod::cash);
    if (_chance(50))
        add(16, _range(2, 5) * 1000, db::ExpenseCategory::drinks, QStringLiteral("Glace"),
            PaymentMethod::cash);
}

void DemoGenerator::_stockCount(const QDate& day) {
    const WriteStamp stamp = _stamp(QDateTime(day, QTime(9, 15)));
    // Three random products are counted, and the same one may come up twice. Each count is 0 to 2
    // units below the books, never below zero.
    for (int i = 0; i < 3; ++i) {
        const std::optional<db::Product> p =
            ProductDao::find(_c, _menu.at(int(_range(0, _menu.size() - 1))).id);
        if (!p) continue;
        // A count usually finds a unit or two fewer than the books (breakage, tastings).
        const qint64 counted = std::max<qint64>(0, p->stockQuantity - _range(0, 2));
        ProductDao::setStock(_c, stamp, p->id, counted);
    }
}

void DemoGenerator::_sale(const QDateTime& at, bool leaveOpen) {
    // Who: a table (most often) or a direct sale at the counter.
    const bool direct = _tables.isEmpty() || _chance(35);
    // Direct sales take the next counter label for the sale's date, passed as midnight.
    const QString label = direct ? OrderDao::nextDirectSaleLabel(_c, QDateTime(at.date(), QTime(0, 0)))
                                 : _tables.at(int(_range(0, _tables.size() - 1)));

    // What: one to four products; drinks by the unit, now and then a whole pack.
    auto cart = [this] {
        QList<LineRequest> requests;
        const int count = int(_range(1, 4));
        for (int i = 0; i < count; ++i) {
            const Item& item = _pickItem();
            qint64 quantity = item.drink ? _range(1, 3) : _range(1, 2);
            // 8% of drink lines become a pack-sized quantity of 6 to 13.
            if (item.drink && _chance(8)) quantity = _range(6, 13);
            // Each line is charged at the product's loaded price.
            requests << LineRequest{QString(), item.id, quantity, item.price};
        }
        return requests;
    };

    qint64 orderId = 0;
    // If only the second round runs short of stock, the first order is kept and the sale goes on
    // as usual.
    try {
        orderId = OrderDao::createOrder(_c, _stamp(at), cart(), label);
        // A second round now and then, added to the same open order.
        if (!direct && _chance(20)) OrderDao::createOrder(_c, _stamp(at.addSecs(25 * 60)), cart(), label);
    } catch (const InsufficientStockException&) {
        if (!orderId) return; // nothing of the failed call remains
    }
    // The table is marked occupied even when the sale stays open. freeTable releases it only when
    // no unpaid order remains on that label.
    if (!direct) TableDao::setOccupiedByLabel(_c, label, true);
    if (leaveOpen) return;

    QDateTime when = at.addSecs(_range(20, 70) * 60);
    // Cash takes 62%, mobileMoney 20%, and the two remaining methods 10% and 8%.
    auto method = [this] {
        const qint64 r = _range(0, 99);
        if (r < 62) return PaymentMethod::cash;
        if (r < 82) return PaymentMethod::mobileMoney;
        if (r < 92) return PaymentMethod::wave;
        return PaymentMethod::orangeMoney;
    };
    auto freeTable = [&] {
        if (!OrderDao::hasUnpaidOrdersForTable(_c, label)) TableDao::setOccupiedByLabel(_c, label, false);
    };

    // A line taken off before paying (a dish that could not be served).
    if (_chance(4)) {
        const OrderWithItems order = OrderDao::getOrderWithItems(_c, orderId);
        if (!order.items.isEmpty()) {
            const OrderItemWithProduct& tapped = order.items.at(int(_range(0, order.items.size() - 1)));
            QList<db::OrderItem> lines;
            for (const auto& i : order.items)
                if (i.item.productId == tapped.item.productId) lines << i.item;
            const RemovalLimit limit(tapped.product, lines,
                                     order.order.totalInFcfa - PaymentDao::totalPaid(_c, orderId));
            if (limit.maximum() >= 1) {
                const bool empty = OrderDao::removeUnits(_c, _stamp(when), orderId, tapped.item.productId,
                                                         _range(1, limit.maximum()));
                when = when.addSecs(60);
                if (empty) {
                    freeTable();
                    return;
                }
            }
        }
    }

    const qint64 total = OrderDao::getOrder(_c, orderId).totalInFcfa;
    const qint64 r = _range(0, 99);
    // The outcome depends on r: 2% cancelled, 6% credit, 18% paid in two goes, 74% paid at once.
    if (r < 2) {
        // A cancelled sale: what was taken is refunded, the units go back to stock.
        if (_chance(50)) PaymentDao::createPayment(_c, _stamp(when), total / 2, method(), orderId, QString());
        const WriteStamp s = _stamp(when.addSecs(5 * 60));
        for (const db::Payment& p : PaymentDao::byOrder(_c, orderId))
            PaymentDao::cancelPayment(_c, s, p.id);
        OrderDao::cancelOrder(_c, s, orderId);
    } else if (r < 8) {
        // A regular who pays part now and owes the rest.
        qint64 paid = 0;
        if (_chance(60)) {
            // The part paid is 20 to 60% of the total, rounded down to a multiple of 100: a total
            // of 4 700 with factor 3 gives 1 410, then 1 400.
            paid = (total * _range(2, 6) / 10) / 100 * 100;
            if (paid > 0) PaymentDao::createPayment(_c, _stamp(when), paid, method(), orderId, QString());
        }
        const int client = int(_range(0, int(std::size(kClients)) - 1));
        // The contact string is built from the client index, so each name always carries the same
        // one.
        OrderDao::closeOrderAsCredit(_c, _stamp(when), orderId, QString::fromUtf8(kClients[client]),
                                     QStringLiteral("07 %1 %2 %3 %4")
                                         .arg(10 + client * 7)
                                         .arg(20 + client * 3)
                                         .arg(30 + client)
                                         .arg(40 + client * 5));
        // Some come back later in the day and settle part of the debt.
        if (_chance(40) && total - paid > 100) {
            // The return payment is half the remaining debt, rounded down to a multiple of 100 and
            // at least 100, three hours later.
            const qint64 back = std::max<qint64>(100, ((total - paid) / 2) / 100 * 100);
            PaymentDao::createPayment(_c, _stamp(when.addSecs(3 * 3600)), back, method(), orderId, QString());
        }
        // Most regulars clear what they owe within three weeks; a few never come back.
        if (_chance(92)) _settlements.insert(when.date().addDays(_range(1, 21)), orderId);
    } else if (r < 26) {
        // Paid in two goes, often with two methods.
        const qint64 first = std::max<qint64>(100, (total * _range(3, 7) / 10) / 100 * 100);
        PaymentDao::createPayment(_c, _stamp(when), std::min(first, total), method(), orderId, QString());
        if (first < total)
            PaymentDao::createPayment(_c, _stamp(when.addSecs(5 * 60)), total - first, method(), orderId,
                                      QStringLiteral("MM%1").arg(orderId));
    } else {
        const PaymentMethod m = method();
        PaymentDao::createPayment(
            _c, _stamp(when), total, m, orderId,
            m == PaymentMethod::cash ? QString() : QStringLiteral("TX%1").arg(orderId * 7919 % 1000003));
    }
    freeTable();
}

} // namespace sovaliko::stores
