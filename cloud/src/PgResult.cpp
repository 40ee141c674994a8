/*
 * Holds a libpq result in a shared_ptr whose deleter is PQclear, so copies share it and the last
 * copy frees it. Cells are read as text and converted from there.
 */
#include "PgResult.h"

#include <libpq-fe.h>

#include <stdexcept>

namespace sovaliko::cloud {

PgResult::PgResult(pg_result* result) : result_(result, PQclear) {}

int PgResult::rows() const {
    // A default-constructed result holds nothing and reads as zero rows.
    return result_ ? PQntuples(result_.get()) : 0;
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

std::string PgResult::text(int row, int column) const {
    // integer, boolean and optionalText read through text, so they get this check too.
    if (row >= rows() || column >= PQnfields(result_.get()))
        throw std::out_of_range("PgResult: no such cell");
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<size_t>(PQgetlength(result_.get(), row, column)));
}

std::optional<std::string> PgResult::optionalText(int row, int column) const {
    if (isNull(row, column)) return std::nullopt;
    return text(row, column);
}

long long PgResult::integer(int row, int column) const {
    return std::stoll(text(row, column));
}

bool PgResult::boolean(int row, int column) const {
    // PostgreSQL writes a boolean as "t" or "f" in text form.
    return text(row, column) == "t";
}

} // namespace sovaliko::cloud
