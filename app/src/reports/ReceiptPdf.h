#pragma once

#include "platform/Printing.h"
#include "reports/ReceiptData.h"
#include "state/ShopSettings.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>

#include <optional>

class QPagedPaintDevice;

namespace sovaliko::reports {

// A page format as a print dialog proposes it, in millimetres; no height means a roll of
// unbounded length.
struct ReceiptPageFormat {
    qreal widthMm = 80;
    std::optional<qreal> heightMm;
};

// Where the receipt goes on the page: a roll grows with the content; a sheet keeps its format
// and gets a 72 mm column at the top centre.
struct ReceiptPageLayout {
    bool roll = true;
    qreal widthMm = 80;
    std::optional<qreal> heightMm; // nothing on a roll until the content is measured
    QMarginsF marginsMm;
    qreal columnLeftMm = 0; // from the left margin
    qreal columnWidthMm = 0;

    static ReceiptPageLayout forFormat(const ReceiptPageFormat& format);
};

// The printable receipt: one layout painted on any paged device, a PDF writer or a printer.
class ReceiptPdf {
public:
    // The format proposed first to the print dialog: an 80 mm roll.
    static ReceiptPageFormat defaultRollFormat() { return ReceiptPageFormat{80, std::nullopt}; }
    static constexpr qreal kDefaultRollMarginMm = 5;

    // The PDF file's bytes for the given format. Throws when the shop's logo cannot be read.
    static QByteArray build(const ReceiptData& receipt, const state::ShopSettings& shop,
                            const ReceiptPageFormat& format);
    // Sets the device's page (from its current page size) and paints the receipt on it.
    static void paint(QPagedPaintDevice& device, const ReceiptData& receipt, const state::ShopSettings& shop);
    // The job handed to the print dialog ("Recu <id>", the 80 mm roll first).
    static platform::PrintJob printJob(const ReceiptData& receipt, const state::ShopSettings& shop);

    // U+202F and U+00A0 become spaces and "•" becomes "-": the default font of every printer
    // driver has these.
    static QString normalize(const QString& text);

private:
    static void paintOn(QPagedPaintDevice& device, const ReceiptPageLayout& layout,
                        const ReceiptData& receipt, const state::ShopSettings& shop);
};

QByteArray buildReceiptPdf(const ReceiptData& receipt, const state::ShopSettings& shop,
                           const ReceiptPageFormat& format);

// Opens the system print dialog for the receipt; false when the user cancelled.
QCoro::Task<bool> printReceiptWithSystem(platform::Printing& printing, ReceiptData receipt,
                                         state::ShopSettings shop);

} // namespace sovaliko::reports
