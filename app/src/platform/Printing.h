#pragma once

#include <QCoroTask>
#include <QList>
#include <QPageSize>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace sovaliko::platform {

// A paint job handed to the system print dialog. `paint` draws every page on the device the
// user chose (a printer is a paged paint device, like a PDF writer).
struct PrintJob {
    QString name;
    QList<QPageSize> proposedSizes; // the first one is offered first
    std::function<void(QPagedPaintDevice&)> paint;
};

class Printing {
public:
    virtual ~Printing() = default;
    // True when the job was sent to a printer, false when the user cancelled.
    virtual QCoro::Task<bool> print(PrintJob job) = 0;
};

} // namespace sovaliko::platform
