#pragma once

#include <QString>

#include <variant>

namespace sovaliko::db {

// A value bound to a statement parameter: NULL, a 64-bit integer, a real or a text.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

} // namespace sovaliko::db
