// sovaliko-cli: runs one command of the registry over the same library and data as the till.
#include "CliCommand.h"
#include "DesktopPlatform.h"
#include "core/LocalTimeZone.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace sovaliko::cli {
std::vector<CliCommandSpec>& cliCommands() {
    static std::vector<CliCommandSpec> commands;
    return commands;
}
} // namespace sovaliko::cli

using namespace sovaliko::cli;

static void printUsage(FILE* out) {
    QTextStream s(out);
    s << "Utilisation : sovaliko-cli COMMANDE [OPTIONS]\n\nCommandes :\n";
    for (const auto& c : cliCommands())
        s << "  " << c.usage << "\n";
}

int main(int argc, char** argv) {
    // The receipt PDF needs fonts, hence a GUI application; the companion never shows a window,
    // so it runs on the offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sovaliko::core::pinLocalTimeZone();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h") {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // The longest list of command words that matches wins ("report daily" before "report").
    const CliCommandSpec* best = nullptr;
    for (const auto& c : cliCommands()) {
        if (c.words.size() <= args.size() && args.mid(0, c.words.size()) == c.words &&
            (!best || c.words.size() > best->words.size()))
            best = &c;
    }
    if (!best) {
        QTextStream(stderr) << "Commande inconnue : " << args.join(' ') << "\n";
        printUsage(stderr);
        return 2;
    }
    sovaliko::platform::Platform platform;
    try {
        sovaliko::desktop::registerDesktopPlugins(platform);
        CliContext ctx{args.mid(best->words.size()), &platform};
        return best->run(ctx);
    } catch (const UsageError& e) {
        QTextStream(stderr) << QString::fromUtf8(e.what()) << "\nUtilisation : sovaliko-cli " << best->usage
                            << "\n";
        return 2;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Erreur : " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
