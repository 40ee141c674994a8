#pragma once

namespace sovaliko::core {

// Makes local-time conversions cheap for the rest of the run. Without TZ set, the C library
// looks at /etc/localtime again on every conversion (a file status call each time), and every
// date read from the database is converted: a day's report spent more time there than in its
// queries. Setting TZ to that same file keeps the machine's zone and lets it be read once; the
// price is that a zone changed while the till runs is seen at the next start. Does nothing when
// TZ is already set, or where the zone is not read from that file.
void pinLocalTimeZone();

} // namespace sovaliko::core
