#include "DesktopFeedback.h"

#include <QApplication>

namespace sovaliko::desktop {

void DesktopFeedback::alertSound() {
    // The beep belongs to the widget application; the command-line companion stays silent.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

} // namespace sovaliko::desktop
