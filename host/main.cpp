// The desktop host: owns the process, the window and the message loop. It loads the application
// library from data/ beside the executable, gives it the desktop platform services and shows the
// window once the first frame is ready. It holds no business logic.
#include "AppEntry.h"
#include "DesktopPlatform.h"
#include "HostArguments.h"
#include "HostWindow.h"
#include "platform/PlatformError.h"

#include <QApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

int fail(const QString& message) {
    QTextStream(stderr) << "sovaliko : " << message << Qt::endl;
    return 1;
}

#ifdef Q_OS_WIN
// Started from a console: write there. Under a debugger without a console: open one.
void attachConsole() {
    if (::AttachConsole(ATTACH_PARENT_PROCESS) || (::IsDebuggerPresent() && ::AllocConsole())) {
        FILE* unused = nullptr;
        freopen_s(&unused, "CONOUT$", "w", stdout);
        freopen_s(&unused, "CONOUT$", "w", stderr);
    }
}
#endif

QString appLibraryPath() {
#ifdef Q_OS_WIN
    return QApplication::applicationDirPath() + QStringLiteral("/data/sovaliko_app.dll");
#else
    return QApplication::applicationDirPath() + QStringLiteral("/data/libsovaliko_app.so");
#endif
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    attachConsole();
#endif
    QApplication app(argc, argv);
#ifdef Q_OS_WIN
    const QStringList arguments =
        sovaliko::desktop::HostArguments::fromUtf16(QApplication::arguments().mid(1));
#else
    const QStringList arguments = sovaliko::desktop::HostArguments::fromArgv(argc, argv);
#endif

    // The standard dialogs of the platform services (files, printing) speak French.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // Declared before the window: the library stays loaded until the root widget is gone.
    QLibrary library(appLibraryPath());
    if (!library.load())
        return fail(QStringLiteral("impossible de charger la bibliothèque de l'application (%1).")
                        .arg(library.errorString()));
    const auto create = reinterpret_cast<SovalikoAppCreateFn>(library.resolve("sovaliko_app_create"));
    if (!create)
        return fail(QStringLiteral("la bibliothèque %1 n'a pas de point d'entrée.").arg(library.fileName()));

    sovaliko::platform::Platform platform;
    try {
        sovaliko::desktop::registerDesktopPlugins(platform);
    } catch (const sovaliko::platform::PlatformError& e) {
        return fail(e.message());
    }

    HostWindow window;
    sovaliko::HostStart start{arguments, &platform, &window};
    QWidget* root = create(&start);
    if (!root) return fail(QStringLiteral("l'application n'a pas pu créer sa fenêtre."));
    window.setRoot(root);
    window.showWhenFirstFrameReady();
    return app.exec();
}
