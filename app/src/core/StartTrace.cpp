/*
 * Prints a timestamped line to standard error the first time each label is marked, only when the
 * variable is set.
 */
#include "core/StartTrace.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <cstdio>

namespace sovaliko::core {

void StartTrace::mark(const char* label) {
    // Read once on the first call, so setting the variable later in the run has no effect.
    static const bool enabled = qEnvironmentVariableIsSet("SOVALIKO_TRACE_START");
    if (!enabled) return;
    // Lives for the whole process, so each label prints at most once per run.
    static QSet<QString> seen;
    const QString key = QString::fromUtf8(label);
    if (seen.contains(key)) return;
    seen.insert(key);
    std::fprintf(stderr, "sovaliko-trace %s %lld\n", label,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

} // namespace sovaliko::core
