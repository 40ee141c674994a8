/*
 * Converts between milliseconds since the Unix epoch and the ISO-8601 texts exchanged with the
 * cloud, with no state kept between calls. toCloud splits the instant into whole days and a time
 * of day by floor division, turns the days into a civil date and prints fixed-width fields. parse
 * walks the text with one cursor shared by its two helper lambdas, then folds date, time and
 * offset back into milliseconds through daysFromCivil.
 */
#include "sync/SyncTime.h"

#include <cstdio>

namespace sovaliko::sync {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant's algorithm.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    // The year is counted from March so the leap day falls last; January and February count in the
    // previous year. Example: 1970-01-02 gives y 1969, doy 307, doe 135081 and a result of 1.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

// Inverse of daysFromCivil: day 0 gives 1970-01-01, and negative counts give dates before it.
void civilFromDays(qint64 z, qint64& y, unsigned& m, unsigned& d) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Rounds toward minus infinity where C++ division truncates toward zero: floorDiv(-1, 86'400'000)
// is -1, not 0.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

QString SyncTime::toCloud(qint64 epochMs) {
    const qint64 days = floorDiv(epochMs, 86'400'000);
    // Never negative thanks to floorDiv: epochMs -1 leaves 86'399'999, printed as
    // 1969-12-31T23:59:59.999Z.
    qint64 rest = epochMs - days * 86'400'000;
    qint64 y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const int hh = static_cast<int>(rest / 3'600'000);
    rest %= 3'600'000;
    const int mm = static_cast<int>(rest / 60'000);
    rest %= 60'000;
    const int ss = static_cast<int>(rest / 1000);
    const int ms = static_cast<int>(rest % 1000);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(y),
                  m, d, hh, mm, ss, ms);
    return QString::fromLatin1(buffer);
}

std::optional<qint64> SyncTime::parse(const QString& text) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto digits = [&](int count, int& out) {
        out = 0;
        for (int k = 0; k < count; ++k, ++i) {
            if (i >= n || !p[i].isDigit()) return false;
            out = out * 10 + (p[i].unicode() - '0');
        }
        return true;
    };
    auto expect = [&](char c) {
        if (i >= n || p[i] != QLatin1Char(c)) return false;
        ++i;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!digits(4, y) || !expect('-') || !digits(2, mo) || !expect('-') || !digits(2, d)) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
    qint64 ms = 0;
    qint64 offsetMinutes = 0;
    // A date with no time part stands for midnight UTC.
    if (i < n && (p[i] == u'T' || p[i] == u't' || p[i] == u' ')) {
        ++i;
        if (!digits(2, h) || !expect(':') || !digits(2, mi)) return std::nullopt;
        if (i < n && p[i] == u':') {
            ++i;
            if (!digits(2, s)) return std::nullopt;
            if (i < n && (p[i] == u'.' || p[i] == u',')) {
                ++i;
                // Fraction digits weigh 100, 10 and 1 ms and later ones add zero, so ".123456"
                // gives 123 ms, truncated rather than rounded.
                int scale = 100;
                bool any = false;
                while (i < n && p[i].isDigit()) {
                    ms += (p[i].unicode() - '0') * scale;
                    scale /= 10;
                    ++i;
                    any = true;
                }
                if (!any) return std::nullopt;
            }
        }
        if (h > 24 || mi > 59 || s > 60) return std::nullopt;
        if (i < n && (p[i] == u'Z' || p[i] == u'z')) {
            ++i;
        } else if (i < n && (p[i] == u'+' || p[i] == u'-')) {
            // The offset is subtracted to reach UTC: "01:00+01:00" gives offsetMinutes 60, hence
            // midnight UTC. Offset minutes may be left out only when the text ends after the
            // hours.
            const int sign = p[i] == u'-' ? -1 : 1;
            ++i;
            int oh, om = 0;
            if (!digits(2, oh)) return std::nullopt;
            if (i < n && p[i] == u':') ++i;
            if (i < n && !digits(2, om)) return std::nullopt;
            offsetMinutes = sign * (oh * 60 + om);
        }
    }
    // Any character left over rejects the whole text.
    if (i != n) return std::nullopt;
    const qint64 days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    return ((days * 24 + h) * 60 + mi - offsetMinutes) * 60'000 + s * 1000 + ms;
}

} // namespace sovaliko::sync
