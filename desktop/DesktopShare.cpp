/*
 * Stands in for a share sheet. Text goes to the clipboard. A file is read into memory and written
 * where the user points the save dialog. The clipboard and picker are injected;
 * registerDesktopPlugins passes the same instances it registers.
 */
#include "DesktopShare.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

namespace sovaliko::desktop {

DesktopShare::DesktopShare(std::shared_ptr<platform::Clipboard> clipboard,
                           std::shared_ptr<platform::FilePicker> picker)
    : _clipboard(std::move(clipboard)), _picker(std::move(picker)) {}

QCoro::Task<platform::ShareResult> DesktopShare::shareText(QString text, QString subject) {
    // A clipboard has no subject: the text alone is what the user pastes into a message.
    Q_UNUSED(subject);
    _clipboard->setText(text);
    co_return platform::ShareResult{true, QStringLiteral("Texte copié dans le presse-papiers")};
}

QCoro::Task<platform::ShareResult> DesktopShare::shareFile(QString path, QString mimeType, QString subject) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw platform::PlatformError(QStringLiteral("Le fichier %1 ne peut pas être lu : %2")
                                          .arg(QDir::toNativeSeparators(path), source.errorString()));
    // The content is read before the dialog, so an unreadable file fails at once rather than after
    // the user has chosen a target.
    const QByteArray content = source.readAll();
    source.close();

    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    // An unknown MIME type gives no type filter, and the catch-all filter always comes last, for
    // example "PDF documents (*.pdf);;Tous les fichiers (*)".
    QString filters = type.isValid() ? type.filterString() : QString();
    if (!filters.isEmpty()) filters += QStringLiteral(";;");
    filters += QStringLiteral("Tous les fichiers (*)");
    const QString title = subject.isEmpty() ? QStringLiteral("Enregistrer le fichier") : subject;

    const std::optional<QString> target =
        co_await _picker->saveFile(title, QFileInfo(path).fileName(), filters);
    if (!target) co_return platform::ShareResult{false, QStringLiteral("Partage annulé")};

    const QString shown = QDir::toNativeSeparators(*target);
    // Choosing the source itself as the target skips the write, so the file is not rewritten over
    // itself, and success is still reported.
    if (QFileInfo(*target).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
        QSaveFile out(*target);
        // QSaveFile writes to a temporary file that commit puts in place. A short write or a
        // failed open therefore leaves any existing target as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
            throw platform::PlatformError(QStringLiteral("Le fichier %1 ne peut pas être enregistré : %2")
                                              .arg(shown, out.errorString()));
    }
    co_return platform::ShareResult{true, QStringLiteral("Fichier enregistré : %1").arg(shown)};
}

} // namespace sovaliko::desktop
