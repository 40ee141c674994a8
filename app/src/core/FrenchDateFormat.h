#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace sovaliko::core {

// French date texts from the program's own tables (CLDR names for fr_FR), so that every machine
// prints the same words whatever its system locale.
//
// Pattern letters: d dd (day of month), EEE EEEE (weekday: "lun.", "lundi"), M MM MMM MMMM
// (month: 3, 03, "mars", "mars"; "févr.", "février"), yy yyyy (year), H HH (hour 0-23), m mm
// (minute), s ss (second). Text between single quotes is copied as it is ('à', 'h'); two single
// quotes give one. Any other letter is a programming error and throws std::invalid_argument;
// other signs (spaces, '/', ':', …) are copied as they are.
class FrenchDateFormat {
public:
    static QString format(const QDateTime& dateTime, QStringView pattern);
    static QString format(const QDate& date, QStringView pattern);

    // Upper-cases the first character and leaves the rest unchanged ("lundi 3 mars" gives
    // "Lundi 3 mars"); an empty text stays empty.
    static QString upperFirst(const QString& text);

    // Names by Qt's numbering: weekday 1 (Monday) to 7, month 1 to 12.
    static QString weekdayShort(int weekday);
    static QString weekdayLong(int weekday);
    static QString monthShort(int month);
    static QString monthLong(int month);

private:
    static QString formatFields(const QDate& date, const QTime& time, QStringView pattern);
};

} // namespace sovaliko::core
