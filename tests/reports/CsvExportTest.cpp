/*
 * Tests CsvExport in two parts: the static field() quoting of single values, and exportTable(),
 * which dumps a named table of the fixture database as CRLF-terminated CSV. The export can be
 * limited to a day range, and it throws invalid_argument for table names it does not accept.
 */
#include "ReportFixture.h"

#include "reports/CsvExport.h"

#include <gtest/gtest.h>

using namespace sovaliko;
using reports::CsvExport;

TEST(CsvExport, QuotesOnlyWhatNeedsIt) {
    const struct {
        const char* value;
        const char* field;
    } cases[] = {{"Table 3", "Table 3"},
                 {"Awa, Koffi", "\"Awa, Koffi\""},
                 {"dit \"merci\"", "\"dit \"\"merci\"\"\""},
                 {"deux\nlignes", "\"deux\nlignes\""},
                 {"", ""},
                 {"Bière", "Bière"}};
    // Only values that hold a comma, a double quote or a line break get quoted, and any inner
    // quotes are doubled. Empty text and accented letters pass through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(CsvExport::field(QString::fromUtf8(c.value)), QString::fromUtf8(c.field));
}

TEST(CsvExport, HeaderRowsAndDayRange) {
    sovaliko::testing::ReportDb f;
    const qint64 beer = f.product(QStringLiteral("Bière"), 750);
    const qint64 a = f.order(QStringLiteral("Table 1, terrasse"), db::OrderStatus::paid, 750,
                             sovaliko::testing::at(2025, 3, 3, 23, 59));
    const qint64 b = f.order(QStringLiteral("Table 2"), db::OrderStatus::served, 1500,
                             sovaliko::testing::at(2025, 3, 4, 0, 0));
    f.item(a, beer, 1, 750);
    f.item(b, beer, 2, 750);

    const QString all = QString::fromUtf8(CsvExport::exportTable(*f.c, QStringLiteral("orders")));
    const QStringList lines = all.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // header, two rows, the empty text after the last CRLF
    EXPECT_EQ(lines[0],
              QStringLiteral("id,uuid,table_label,status,total_in_fcfa,client_name,client_phone,created_at,"
                             "updated_at,created_by,created_by_name"));
    // The empty uuid, client and creator columns come out as nothing between commas. The status is
    // written as a number, 1 for this paid order, and times as ISO text with no zone.
    EXPECT_EQ(lines[1],
              QStringLiteral("1,,\"Table 1, terrasse\",1,750,,,2025-03-03T23:59:00,2025-03-03T23:59:00,,"));
    EXPECT_TRUE(lines[3].isEmpty());

    // Only order b, created at midnight on 4 March, falls in the range; order a, at 23:59 the day
    // before, is left out.
    const QString day = QString::fromUtf8(
        CsvExport::exportTable(*f.c, QStringLiteral("order_items"), QDate(2025, 3, 4), QDate(2025, 3, 4)));
    EXPECT_EQ(day.count(QStringLiteral("\r\n")), 2); // header and the line of the order of 4 March
    EXPECT_TRUE(day.contains(QStringLiteral(",2,750,")));
    EXPECT_THROW(CsvExport::exportTable(*f.c, QStringLiteral("app_users")), std::invalid_argument);
    EXPECT_THROW(CsvExport::exportTable(*f.c, QStringLiteral("orders; DROP TABLE orders")),
                 std::invalid_argument);
}
