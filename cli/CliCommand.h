#pragma once

#include "platform/Platform.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace sovaliko::cli {

// A usage error: printed on stderr with exit code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A failure to report in French on stderr with exit code 1.
class CliError : public std::runtime_error {
public:
    explicit CliError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct CliContext {
    QStringList args; // the arguments after the command's words
    platform::Platform* platform;
};

// One command of sovaliko-cli ("db init", "demo", "report daily"…). Each command lives in a file
// of its own and registers itself with a static CliCommandRegistration.
struct CliCommandSpec {
    QStringList words;                   // e.g. {"db", "init"}
    QString usage;                       // one line for the help text
    std::function<int(CliContext&)> run; // exit code; throws UsageError or CliError
};

std::vector<CliCommandSpec>& cliCommands();

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommandSpec command) { cliCommands().push_back(std::move(command)); }
};

} // namespace sovaliko::cli
