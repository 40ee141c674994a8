/*
 * Shows the system file dialogs as coroutines. Each public method builds a dialog through
 * makeDialog, which refuses to run without a widget application, then sets its mode and starting
 * folder. It hands the dialog to runDialog, which opens it without blocking, suspends until
 * finished fires, and yields the first selected path or nullopt.
 */
#include "DesktopFilePicker.h"

#include "platform/PlatformError.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QStandardPaths>

namespace sovaliko::desktop {

namespace {

QFileDialog* makeDialog(const QString& title, const QString& nameFilters) {
    // Created at the moment of use: the command-line companion has no widgets at all.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw platform::PlatformError(QStringLiteral("La sélection de fichiers n'est pas disponible."));
    // The dialog is parented to the active window, when there is one, so it opens over it.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    // Filters are separated by ";;": for example, "Images (*.png);;Tous (*)" gives two entries.
    if (!nameFilters.isEmpty()) dialog->setNameFilters(nameFilters.split(QStringLiteral(";;")));
    return dialog;
}

QCoro::Task<std::optional<QString>> runDialog(QFileDialog* dialog) {
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // The selection is read before deleteLater, while the dialog still exists.
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater(); // not deleted inside its own signal
    // A rejected dialog and an accepted one with no file both give nullopt, so callers see either
    // as a cancellation.
    if (result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

QCoro::Task<std::optional<QString>> DesktopFilePicker::openFile(QString title, QString nameFilters) {
    QFileDialog* dialog = makeDialog(title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await runDialog(dialog);
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::saveFile(QString title, QString suggestedName,
                                                                QString nameFilters) {
    QFileDialog* dialog = makeDialog(title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The dialog starts in Documents, and selectFile then fills in the suggested name.
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    co_return co_await runDialog(dialog);
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::pickImage() {
    QFileDialog* dialog = makeDialog(QStringLiteral("Choisir une image"),
                                     QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    co_return co_await runDialog(dialog);
}

} // namespace sovaliko::desktop
