/*
 * Holds the remote announcements, the minimum builds and the update link, along with the ids the
 * user dismissed, and converts them to and from compact JSON. fromJson is all-or-nothing: a field
 * of the wrong type makes it return empty(), whose update link is the website URL, rather than a
 * partly read value. A field that is missing or null keeps its default.
 */
#include "state/AppNotices.h"

#include "build_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace sovaliko::state {

AppNotices AppNotices::empty() {
    AppNotices n;
    n.updateUrl = QString::fromUtf8(build::kWebsiteUrl);
    return n;
}

bool AppNotices::mustUpdate() const {
    // Compares against the build number this binary was compiled with.
    return mustUpdate(build::kBuildNumber);
}

QList<AppAnnouncement> AppNotices::visible() const {
    QList<AppAnnouncement> out;
    // Dismissed ids only filter announcements; an id that is dismissed but no longer announced has
    // no effect.
    for (const auto& a : announcements)
        if (!dismissed.contains(a.id)) out.append(a);
    return out;
}

QByteArray AppNotices::toJson() const {
    QJsonArray list;
    for (const auto& a : announcements) {
        list.append(QJsonObject{{QStringLiteral("id"), a.id},
                                {QStringLiteral("message"), a.message},
                                {QStringLiteral("level"), a.level},
                                {QStringLiteral("link"), a.link ? QJsonValue(*a.link) : QJsonValue()}});
    }
    QStringList ids(dismissed.begin(), dismissed.end());
    std::sort(ids.begin(), ids.end()); // a stable text for the same notices
    QJsonObject o{{QStringLiteral("announcements"), list},
                  {QStringLiteral("minBuildAndroid"), minBuildAndroid},
                  {QStringLiteral("minBuildWindows"), minBuildWindows},
                  {QStringLiteral("updateUrl"), updateUrl},
                  {QStringLiteral("dismissed"), QJsonArray::fromStringList(ids)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

namespace {
// A whole number, or nothing for anything else (text, fraction, absent).
std::optional<qint64> integerOf(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // Converting to qint64 and back rejects fractions: 12.5 becomes 12 and no longer matches,
    // while 12.0 is kept.
    if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
    return static_cast<qint64>(d);
}
} // namespace

AppNotices AppNotices::fromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return empty();
    const QJsonObject o = doc.object();
    AppNotices n = empty();
    const QJsonValue list = o.value(QStringLiteral("announcements"));
    // A missing or null list means no announcements; any other non-array value rejects the whole
    // document.
    if (!list.isUndefined() && !list.isNull() && !list.isArray()) return empty();
    for (const QJsonValue& v : list.toArray()) {
        if (!v.isObject()) return empty();
        const QJsonObject a = v.toObject();
        // Only the id must be a string. A non-string message becomes empty through toString, and
        // level and link keep their defaults unless they are strings.
        if (!a.value(QStringLiteral("id")).isString()) return empty();
        AppAnnouncement item;
        item.id = a.value(QStringLiteral("id")).toString();
        item.message = a.value(QStringLiteral("message")).toString();
        if (a.value(QStringLiteral("level")).isString())
            item.level = a.value(QStringLiteral("level")).toString();
        if (a.value(QStringLiteral("link")).isString())
            item.link = a.value(QStringLiteral("link")).toString();
        n.announcements.append(item);
    }
    // Both build minima go through the same check; the ternary picks which field receives the
    // number.
    for (const char* key : {"minBuildAndroid", "minBuildWindows"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) continue;
        const auto number = integerOf(v);
        if (!number) return empty();
        (qstrcmp(key, "minBuildAndroid") == 0 ? n.minBuildAndroid : n.minBuildWindows) = *number;
    }
    const QJsonValue url = o.value(QStringLiteral("updateUrl"));
    // An update URL of any other type rejects the document.
    if (url.isString())
        n.updateUrl = url.toString();
    else if (!url.isUndefined() && !url.isNull())
        return empty();
    const QJsonValue dismissed = o.value(QStringLiteral("dismissed"));
    if (!dismissed.isUndefined() && !dismissed.isNull() && !dismissed.isArray()) return empty();
    for (const QJsonValue& v : dismissed.toArray()) {
        if (!v.isString()) return empty();
        n.dismissed.insert(v.toString());
    }
    return n;
}

} // namespace sovaliko::state
