#pragma once

#include "db/CurrentActor.h"

#include <QDateTime>

namespace sovaliko::stores {

// What a write is stamped with: the moment it happens and who does it. Taken once when an
// operation starts, so that every row of one operation carries the same instant and person.
struct WriteStamp {
    QDateTime now;
    db::CurrentActor::Stamp actor;
};

} // namespace sovaliko::stores
