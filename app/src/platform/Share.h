#pragma once

#include <QCoroTask>
#include <QString>

namespace sovaliko::platform {

// What a share did, in words for the user ("Texte copié dans le presse-papiers", …).
struct ShareResult {
    bool done = false;
    QString message;
};

// The system share sheet. On the desktop the nearest useful equivalent: text goes to the
// clipboard, a file is saved where the user chooses.
class Share {
public:
    virtual ~Share() = default;
    virtual QCoro::Task<ShareResult> shareText(QString text, QString subject) = 0;
    virtual QCoro::Task<ShareResult> shareFile(QString path, QString mimeType, QString subject) = 0;
};

} // namespace sovaliko::platform
