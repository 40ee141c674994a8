/*
 * Holds the fixed schema the service exposes. Each table starts with the same four columns and
 * then its own. The synchronised tables are built once into a function-local static on first use.
 * staff is kept apart, so find reaches it but synchronisedTables never lists it. sqlType names the
 * PostgreSQL type for each column type.
 */
#include "TableCatalog.h"

namespace sovaliko::cloud {

namespace {

using Type = TableCatalog::Type;
using Column = TableCatalog::Column;

// id, workspace_id, deleted and updated_at come first in every table, so a default select lists
// them first. The two booleans after a type set the next two fields of Column in declaration
// order; entries that omit them keep Column's defaults.
std::vector<Column> withCommon(std::vector<Column> own) {
    std::vector<Column> columns{{"id", Type::Uuid},
                                {"workspace_id", Type::Uuid},
                                {"deleted", Type::Boolean},
                                {"updated_at", Type::Timestamp, true, false}};
    columns.insert(columns.end(), own.begin(), own.end());
    return columns;
}

std::vector<TableCatalog::Table> makeSynchronised() {
    // Single-letter aliases keep each column entry short.
    const Type U = Type::Uuid, T = Type::Text, I = Type::BigInt, B = Type::Boolean, D = Type::Timestamp;
    return {
        {"categories", withCommon({{"name", T}, {"sort_order", I}, {"parent_id", U}, {"created_at", D}})},
        {"products", withCommon({{"name", T},
                                 {"price_xof", I},
                                 {"category_id", U},
                                 {"is_available", B},
                                 {"min_stock", I},
                                 {"description", T},
                                 {"purchase_price_xof", I},
                                 {"kit_size", I},
                                 {"kit_price_xof", I},
                                 {"created_at", D}})},
        {"restaurant_tables",
         withCommon({{"label", T}, {"capacity", I}, {"sort_order", I}, {"created_at", D}})},
        {"orders", withCommon({{"table_label", T},
                               {"status", T},
                               {"total_xof", I},
                               {"client_name", T},
                               {"client_phone", T},
                               {"created_at", D},
                               {"created_by", T}})},
        {"order_items", withCommon({{"order_id", U},
                                    {"product_id", U},
                                    {"quantity", I},
                                    {"unit_price_xof", I},
                                    {"unit_cost_xof", I},
                                    {"pack_size", I},
                                    {"note", T}})},
        {"sale_payments", withCommon({{"order_id", U},
                                      {"amount_xof", I},
                                      {"method", T},
                                      {"reference", T},
                                      {"paid_at", D},
                                      {"created_by", T}})},
        {"expenses", withCommon({{"label", T},
                                 {"amount_xof", I},
                                 {"category", T},
                                 {"method", T},
                                 {"note", T},
                                 {"spent_at", D},
                                 {"created_by", T}})},
        {"stock_movements", withCommon({{"product_id", U},
                                        {"type", T},
                                        {"quantity", I},
                                        {"stock_before", I},
                                        {"stock_after", I},
                                        {"unit_cost_xof", I},
                                        {"created_at", D}})},
        {"audit_logs", withCommon({{"action", T},
                                   {"summary", T},
                                   {"table_label", T},
                                   {"amount_xof", I},
                                   {"created_by", T},
                                   {"created_at", D}})},
    };
}

// Built through withCommon like the others, but held only by find, so staff never appears in
// synchronisedTables. created_at and the two pin columns set both flags explicitly.
TableCatalog::Table makeStaff() {
    TableCatalog::Table staff{"staff",
                              withCommon({{"name", Type::Text},
                                          {"role", Type::Text},
                                          {"is_active", Type::Boolean},
                                          {"login", Type::Text},
                                          {"created_at", Type::Timestamp, true, false},
                                          {"pin_hash", Type::Text, false, true},
                                          {"pin_salt", Type::Text, false, true}}),
                              true};
    return staff;
}

} // namespace

// Linear, case-sensitive match on the exact name. The pointer stays valid as long as the table
// does, which for these static tables is the whole run.
const TableCatalog::Column* TableCatalog::Table::find(const std::string& column) const {
    for (const auto& c : columns)
        if (c.name == column) return &c;
    return nullptr;
}

const std::vector<TableCatalog::Table>& TableCatalog::synchronisedTables() {
    // Initialised on the first call; C++11 guarantees this happens once even with concurrent
    // callers.
    static const std::vector<Table> tables = makeSynchronised();
    return tables;
}

// staff is matched before the synchronised tables; an unknown name gives nullptr.
const TableCatalog::Table* TableCatalog::find(const std::string& table) {
    static const Table staff = makeStaff();
    if (table == staff.name) return &staff;
    for (const auto& t : synchronisedTables())
        if (t.name == table) return &t;
    return nullptr;
}

const char* TableCatalog::sqlType(Type type) {
    switch (type) {
    case Type::Uuid:
        return "uuid";
    case Type::Text:
        return "text";
    case Type::BigInt:
        return "bigint";
    case Type::Boolean:
        return "boolean";
    case Type::Timestamp:
        return "timestamptz";
    }
    // Reached only by a value outside the enumerators, which maps to text.
    return "text";
}

} // namespace sovaliko::cloud
