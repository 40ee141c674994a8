/*
 * Runs the system print dialog as a coroutine and lets the job paint onto the chosen printer only
 * when the user accepts.
 */
#include "DesktopPrinting.h"

#include "platform/PlatformError.h"

#include <QApplication>
#include <QCoroSignal>
#include <QPrintDialog>
#include <QPrinter>

namespace sovaliko::desktop {

QCoro::Task<bool> DesktopPrinting::print(platform::PrintJob job) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw platform::PlatformError(QStringLiteral("L'impression n'est pas disponible."));
    // The printer lives as long as the dialog that refers to it, which is deleted later.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(job.name);
    // Only the first proposed size preselects the page; the user can still change it in the
    // dialog.
    if (!job.proposedSizes.isEmpty()) printer->setPageSize(job.proposedSizes.first());
    auto* dialog = new QPrintDialog(printer, QApplication::activeWindow());
    // The printer's deletion is tied to the dialog's destruction, so the printer outlives the
    // paint call below. That call runs before the deferred delete is processed.
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->setWindowTitle(QStringLiteral("Imprimer"));
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    // A cancelled dialog returns false without painting. An accepted job with no paint function
    // still returns true.
    if (result != QDialog::Accepted) co_return false;
    if (job.paint) job.paint(*printer);
    co_return true;
}

} // namespace sovaliko::desktop
