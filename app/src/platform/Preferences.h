/*
 * Key-value settings behind a small abstract interface: implementations supply value, setValue,
 * remove and keys, and the typed helpers here are built on value and setValue. The getters return
 * nullopt both for an absent key and for a stored value that cannot be read as the asked type, so
 * callers cannot tell those two cases apart.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace sovaliko::platform {

// Typed key-value preferences (shop settings, workspace link, last sync…). Writes are kept at once.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual std::optional<QVariant> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;

    // True for any stored value, even one that none of the typed getters can read.
    bool contains(const QString& key) const { return value(key).has_value(); }

    std::optional<QString> getString(const QString& key) const {
        auto v = value(key);
        if (!v || !v->canConvert<QString>()) return std::nullopt;
        return v->toString();
    }
    // Any value QVariant can turn into a whole number counts: the text "42" gives 42, and "abc"
    // gives nullopt rather than 0.
    std::optional<qint64> getInt(const QString& key) const {
        auto v = value(key);
        if (!v) return std::nullopt;
        bool ok = false;
        const qint64 n = v->toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    // Goes through the value's text so that both a stored bool and a stored string work: a
    // QVariant holding true reads back as "true", and "TRUE" and "1" also give true; any other
    // text such as "yes" gives nullopt.
    std::optional<bool> getBool(const QString& key) const {
        auto v = value(key);
        if (!v) return std::nullopt;
        const QString s = v->toString().toLower();
        if (s == u"true" || s == u"1") return true;
        if (s == u"false" || s == u"0") return false;
        return std::nullopt;
    }
    void setString(const QString& key, const QString& v) { setValue(key, QVariant(v)); }
    void setInt(const QString& key, qint64 v) { setValue(key, QVariant(v)); }
    void setBool(const QString& key, bool v) { setValue(key, QVariant(v)); }
};

} // namespace sovaliko::platform
