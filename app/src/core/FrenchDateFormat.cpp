/*
 * Formats dates in French without the system locale. formatFields scans the pattern once, copying
 * quoted text and non-letters and grouping runs of one letter. It replaces each supported run with
 * a zero-padded number or a name taken from the fixed tables through pick. Unsupported runs and
 * unterminated quotes throw std::invalid_argument. Both format overloads end in formatFields; a
 * bare date gets midnight as its time.
 */
#include "core/FrenchDateFormat.h"

#include <array>
#include <stdexcept>

namespace sovaliko::core {

namespace {

// CLDR French (fr_FR), format context: lower case, abbreviations with their dot.
const std::array<const char16_t*, 7> kWeekdayShort = {u"lun.", u"mar.", u"mer.", u"jeu.",
                                                      u"ven.", u"sam.", u"dim."};
const std::array<const char16_t*, 7> kWeekdayLong = {u"lundi",    u"mardi",  u"mercredi", u"jeudi",
                                                     u"vendredi", u"samedi", u"dimanche"};
const std::array<const char16_t*, 12> kMonthShort = {u"janv.", u"févr.", u"mars",  u"avr.", u"mai",  u"juin",
                                                     u"juil.", u"août",  u"sept.", u"oct.", u"nov.", u"déc."};
const std::array<const char16_t*, 12> kMonthLong = {u"janvier",   u"février", u"mars",     u"avril",
                                                    u"mai",       u"juin",    u"juillet",  u"août",
                                                    u"septembre", u"octobre", u"novembre", u"décembre"};

// Maps a numbering that starts at `first` onto the table's slots. Out-of-range indexes give an
// empty string, not an exception: for example 0 from an invalid QDate's dayOfWeek or month.
QString pick(const auto& table, int index, int first) {
    const int i = index - first;
    if (i < 0 || i >= int(table.size())) return QString();
    return QString::fromUtf16(table[size_t(i)]);
}

// Width is a minimum and never truncates: padded(7, 2) is "07", padded(123, 2) is "123", padded(5,
// 1) is "5".
QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Only ASCII letters are pattern letters, so an accented letter such as 'à' outside quotes is
// copied as it is.
bool isPatternLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString FrenchDateFormat::weekdayShort(int weekday) {
    return pick(kWeekdayShort, weekday, 1);
}
QString FrenchDateFormat::weekdayLong(int weekday) {
    return pick(kWeekdayLong, weekday, 1);
}
QString FrenchDateFormat::monthShort(int month) {
    return pick(kMonthShort, month, 1);
}
QString FrenchDateFormat::monthLong(int month) {
    return pick(kMonthLong, month, 1);
}

QString FrenchDateFormat::format(const QDateTime& dateTime, QStringView pattern) {
    return formatFields(dateTime.date(), dateTime.time(), pattern);
}

QString FrenchDateFormat::format(const QDate& date, QStringView pattern) {
    return formatFields(date, QTime(0, 0), pattern);
}

QString FrenchDateFormat::upperFirst(const QString& text) {
    if (text.isEmpty()) return text;
    // The first character is a whole code point: two UTF-16 units outside the basic plane.
    const qsizetype n =
        (text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()) ? 2 : 1;
    return text.left(n).toUpper() + text.mid(n);
}

QString FrenchDateFormat::formatFields(const QDate& date, const QTime& time, QStringView pattern) {
    QString out;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // '' is a quote; otherwise copy up to the closing quote, where '' is a quote too.
            if (i + 1 < n && pattern.at(i + 1) == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            ++i;
            while (i < n) {
                if (pattern.at(i) == u'\'') {
                    if (i + 1 < n && pattern.at(i + 1) == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                out += pattern.at(i++);
            }
            // The loop above ends before the end only at a closing quote, so reaching the end
            // means none was found, as in "'à".
            if (i >= n) throw std::invalid_argument("date pattern: unterminated quoted text");
            ++i; // closing quote
            continue;
        }
        if (!isPatternLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        // Run length decides the field: "dd" counts 2 and "MMMM" counts 4. A run like "ddd" or
        // "yyy" matches no branch and throws.
        qsizetype count = 1;
        while (i + count < n && pattern.at(i + count) == c)
            ++count;
        i += count;
        const char16_t letter = c.unicode();
        // "d" gives day 3 as "3"; "dd" gives "03".
        if (letter == u'd' && count <= 2) {
            out += padded(date.day(), int(count));
        } else if (letter == u'E' && count == 3) {
            out += weekdayShort(date.dayOfWeek());
        } else if (letter == u'E' && count == 4) {
            out += weekdayLong(date.dayOfWeek());
        } else if (letter == u'M' && count <= 2) {
            out += padded(date.month(), int(count));
        } else if (letter == u'M' && count == 3) {
            out += monthShort(date.month());
        } else if (letter == u'M' && count == 4) {
            out += monthLong(date.month());
        } else if (letter == u'y' && count == 2) {
            // "yy" keeps the last two digits: 2005 gives "05".
            out += padded(date.year() % 100, 2);
        } else if (letter == u'y' && count == 4) {
            // "yyyy" pads to four digits but keeps longer years whole.
            out += padded(date.year(), 4);
        } else if (letter == u'H' && count <= 2) {
            out += padded(time.hour(), int(count));
        } else if (letter == u'm' && count <= 2) {
            out += padded(time.minute(), int(count));
        } else if (letter == u's' && count <= 2) {
            out += padded(time.second(), int(count));
        } else {
            throw std::invalid_argument("date pattern: unsupported letters " +
                                        QString(count, c).toStdString());
        }
    }
    return out;
}

} // namespace sovaliko::core
