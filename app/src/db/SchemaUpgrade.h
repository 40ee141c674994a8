#pragma once

#include <QSet>
#include <QString>

namespace sovaliko::db {

class UpgradeActions;

// The upgrade table from any version 1..16 to the current one. Each step runs only under its
// condition on the starting version; a column addition is skipped when its table was created
// earlier in the same upgrade (it already has every current column).
class SchemaUpgrade {
public:
    static void run(int from, UpgradeActions& actions);

private:
    SchemaUpgrade(int from, UpgradeActions& actions) : _from(from), _actions(actions) {}
    void create(const char* table);
    void add(const char* table, const char* column);

    int _from;
    UpgradeActions& _actions;
    QSet<QString> _created;
};

} // namespace sovaliko::db
