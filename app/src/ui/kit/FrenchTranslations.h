#pragma once

class QCoreApplication;

namespace sovaliko::ui {

// Installs Qt's own French texts (standard dialog buttons, calendar navigation, context menus of
// text fields) on the application. Start-up calls it once; later calls do nothing. Returns
// whether the French catalogue was found and installed.
bool installFrenchTranslations(QCoreApplication& app);

} // namespace sovaliko::ui
