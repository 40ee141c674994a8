#pragma once

#include "platform/Printing.h"

namespace sovaliko::desktop {

// Hands a paint job to the system print dialog; the job paints on the printer the user chose.
class DesktopPrinting : public platform::Printing {
public:
    QCoro::Task<bool> print(platform::PrintJob job) override;
};

} // namespace sovaliko::desktop
