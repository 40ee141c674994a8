/*
 * Turns a raw query string into a RestQuery for one catalog table. parseQueryString splits on &
 * and = and percent-decodes each side, then parse walks the pairs in order, checks every column
 * name against the table and fills select, filters, order, paging and upsert settings. Anything
 * unrecognised throws RestError 400, with code 42703 for unknown columns and PGRST100 otherwise;
 * signature and orderedByChange read the finished query.
 */
#include "RestQuery.h"

#include "RestError.h"

#include <charconv>

namespace sovaliko::cloud {

namespace {

RestError parseError(const std::string& message) {
    return RestError(400, "PGRST100", message);
}

// Empty pieces are kept: "a,,b" gives a | (empty) | b and "" gives one empty string, so a stray
// comma in select or order reaches the column check and is refused.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A column that exists but is not readable gets the same error as an unknown name.
const TableCatalog::Column& readableColumn(const TableCatalog::Table& table, const std::string& name) {
    const auto* column = table.find(name);
    if (!column || !column->readable)
        throw RestError(400, "42703", "column " + table.name + "." + name + " does not exist");
    return *column;
}

long long number(const std::string& text, const std::string& what) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must consume the whole text, so "12x", an empty string and out-of-range values
    // fail, and negative values are refused separately.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        throw parseError("invalid " + what + ": " + text);
    return value;
}

// "(a,b,"c,d")" → a | b | c,d
std::vector<std::string> inList(const std::string& text) {
    // Inside quotes, commas are kept and a backslash takes the next character literally. For
    // example (a,"b,c") gives a | b,c, while () gives no items and (a,) gives a | (empty).
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') throw parseError("in. needs a (list)");
    std::string inner = text.substr(1, text.size() - 2);
    std::vector<std::string> items;
    if (inner.empty()) return items;
    std::string current;
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (quoted) {
            if (c == '\\' && i + 1 < inner.size())
                current += inner[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == '"') {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            items.push_back(current);
            current.clear();
            wasQuoted = false;
        } else {
            current += c;
        }
    }
    if (quoted) throw parseError("unterminated quote in list");
    (void)wasQuoted;
    items.push_back(current);
    return items;
}

std::string unquote(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

// Bad or truncated escapes throw rather than pass through: "%4" and "%zz" fail, while "%2C"
// becomes a comma.
std::string RestQuery::percentDecode(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0)
            throw parseError("malformed percent escape");
        out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
        i += 2;
    }
    return out;
}

RestQuery::Params RestQuery::parseQueryString(const std::string& raw) {
    Params params;
    // Decoding happens after splitting, so %26 and %3D end up as a literal & and = inside a key or
    // value. Empty pieces from && are skipped, a piece without = gets an empty value, and repeated
    // keys are all kept in order.
    if (raw.empty()) return params;
    for (const auto& part : split(raw, '&')) {
        if (part.empty()) continue;
        size_t eq = part.find('=');
        std::string key = percentDecode(part.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : percentDecode(part.substr(eq + 1));
        params.emplace_back(std::move(key), std::move(value));
    }
    return params;
}

RestQuery RestQuery::parse(const TableCatalog::Table& table, const Params& params) {
    RestQuery query;
    bool selectGiven = false;
    // Pairs are applied in order: repeated select or filter keys add to the lists, while a
    // repeated offset or limit keeps the last value.
    for (const auto& [key, value] : params) {
        if (key == "select") {
            selectGiven = true;
            // select=* adds nothing here; the empty list is filled with every readable column
            // below.
            if (value == "*") continue;
            for (const auto& name : split(value, ','))
                query.select.push_back(readableColumn(table, name).name);
        } else if (key == "order") {
            for (const auto& term : split(value, ',')) {
                // A term is a column followed by modifiers, e.g. updated_at.desc.nullslast gives
                // descending with nullsFirst false. Later modifiers override earlier ones, and
                // without a nulls modifier nullsFirst stays unset.
                auto parts = split(term, '.');
                OrderTerm order{readableColumn(table, parts[0]).name};
                for (size_t i = 1; i < parts.size(); ++i) {
                    if (parts[i] == "asc")
                        order.descending = false;
                    else if (parts[i] == "desc")
                        order.descending = true;
                    else if (parts[i] == "nullsfirst")
                        order.nullsFirst = true;
                    else if (parts[i] == "nullslast")
                        order.nullsFirst = false;
                    else
                        throw parseError("unknown order modifier: " + parts[i]);
                }
                query.order.push_back(order);
            }
        } else if (key == "offset") {
            query.offset = number(value, "offset");
        } else if (key == "limit") {
            query.limit = number(value, "limit");
            // Zero is accepted; 1001 and above are refused rather than clamped.
            if (query.limit > MaxLimit) throw parseError("limit above " + std::to_string(MaxLimit));
        } else if (key == "on_conflict") {
            if (value != "id") throw parseError("on_conflict accepts only id");
            query.onConflictId = true;
        } else if (key == "columns") {
            // Unlike select and filters, this checks existence only, so columns that are not
            // readable may be named. One pair of surrounding quotes is stripped from each name.
            for (const auto& name : split(value, ',')) {
                std::string column = unquote(name);
                const auto* known = table.find(column);
                if (!known)
                    throw RestError(400, "42703", "column " + table.name + "." + column + " does not exist");
                query.columns.push_back(column);
            }
        } else {
            // Every other key is a filter column. Its value splits at the first dot only, so
            // eq.1.5 compares against 1.5, and in.(x,y) becomes the list x | y.
            const auto& column = readableColumn(table, key);
            size_t dot = value.find('.');
            if (dot == std::string::npos) throw parseError("filter needs operator.value: " + key);
            std::string op = value.substr(0, dot), operand = value.substr(dot + 1);
            if (op == "eq")
                query.filters.push_back({column.name, Op::Eq, {operand}});
            else if (op == "gte")
                query.filters.push_back({column.name, Op::Gte, {operand}});
            else if (op == "in")
                query.filters.push_back({column.name, Op::In, inList(operand)});
            else
                throw parseError("unknown operator: " + op);
        }
    }
    // When select is absent or *, every readable column is returned in catalog order.
    if (!selectGiven || query.select.empty()) {
        query.select.clear();
        for (const auto& column : table.columns)
            if (column.readable) query.select.push_back(column.name);
    }
    return query;
}

bool RestQuery::orderedByChange() const {
    // Needs exactly two terms; nulls ordering plays no part.
    return order.size() == 2 && order[0].column == "updated_at" && order[1].column == "id" &&
           order[0].descending == order[1].descending;
}

// Filters keep their given order, values are joined by the 0x1e byte and each filter ends with
// 0x1d; order records only column and direction. Offset, select, columns and onConflictId are left
// out, so requests that differ only in offset share a signature. Example: status=eq.open,
// order=updated_at.desc, limit=50 gives status=eq, 0x1e, open, 0x1d, then
// |order:updated_at-|limit:50.
std::string RestQuery::signature() const {
    std::string text;
    for (const auto& f : filters) {
        text += f.column;
        text += f.op == Op::Eq ? "=eq" : f.op == Op::Gte ? "=gte" : "=in";
        for (const auto& v : f.values) {
            text += '\x1e';
            text += v;
        }
        text += '\x1d';
    }
    text += "|order:";
    for (const auto& o : order)
        text += o.column + (o.descending ? "-" : "+");
    text += "|limit:" + std::to_string(limit);
    return text;
}

} // namespace sovaliko::cloud
