#include "ui/kit/FrenchTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sovaliko::ui {

bool installFrenchTranslations(QCoreApplication& app) {
    // The translator must live as long as the application: it is parented to it.
    if (app.findChild<QTranslator*>(QStringLiteral("sovalikoQtFrench"))) return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QStringLiteral("sovalikoQtFrench"));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                          QStringLiteral("_"), dir)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace sovaliko::ui
