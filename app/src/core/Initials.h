#pragma once

#include <QString>

namespace sovaliko::core {

// Avatar initials: the upper-cased first code point of the first two words of the name
// ("awa koné" gives "AK", "élodie" gives "É"), or "?" when the name has no word.
QString initials(const QString& name);

} // namespace sovaliko::core
