#pragma once

#include <string>
#include <vector>

namespace sovaliko::cloud {

// The fixed list of tables and columns that requests may name. SQL text is built only from here.
class TableCatalog {
public:
    enum class Type { Uuid, Text, BigInt, Boolean, Timestamp };

    struct Column {
        std::string name;
        Type type;
        bool readable = true; // leaves the service (pin_hash and pin_salt never do)
        bool writable = true; // may appear in a body (updated_at never does)
    };

    struct Table {
        std::string name;
        std::vector<Column> columns;
        bool isStaff = false;

        const Column* find(const std::string& column) const;
    };

    static const Table* find(const std::string& table);
    static const std::vector<Table>& synchronisedTables();
    static const char* sqlType(Type type);
};

} // namespace sovaliko::cloud
