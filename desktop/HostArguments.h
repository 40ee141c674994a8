#pragma once

#include <QStringList>

namespace sovaliko::desktop {

// The command-line arguments handed to the application library: every argument after the
// program name, as text decoded from UTF-8 (UTF-16 on Windows). An argument that is not valid
// in its encoding becomes an empty text instead of a guess with replacement characters.
class HostArguments {
public:
    static QStringList fromArgv(int argc, const char* const* argv);
    // Windows hands the arguments as UTF-16: a lone surrogate cannot become UTF-8.
    static QStringList fromUtf16(const QStringList& arguments);
};

} // namespace sovaliko::desktop
