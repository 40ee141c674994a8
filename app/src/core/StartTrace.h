#pragma once

namespace sovaliko::core {

// Start-up timing for measurements: with SOVALIKO_TRACE_START set, `mark` prints
// "sovaliko-trace LABEL EPOCH_MS" on standard error the first time each label is reached, so a
// script can subtract the time it launched the program. Silent otherwise.
class StartTrace {
public:
    static void mark(const char* label);
};

} // namespace sovaliko::core
