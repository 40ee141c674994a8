/*
 * Lays out and paints a receipt as one narrow column of text. layoutReceipt first builds a list of
 * blocks (logo, centred texts, two-sided rows, dashed rules, spaces), each measured with the
 * target device's font metrics in device pixels. paintOn then picks the page: a roll whose height
 * is exactly the content plus margins, or a fixed sheet with the column centred. It sets that page
 * on the device and paints the blocks top to bottom. build sends this to a QPdfWriter writing into
 * a memory buffer, while paint and printJob apply the same painting to a system print device.
 */
#include "reports/ReceiptPdf.h"

#include "core/Money.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace sovaliko::reports {

namespace {

// 72 points per inch divided by 25.4 mm per inch, about 2.835 points per millimetre.
constexpr qreal kPointsPerMm = 72.0 / 25.4;
// Formats no wider than this, or with no height, are laid out as a roll that grows with the
// receipt.
constexpr qreal kRollMaxWidthMm = 90;
constexpr qreal kColumnWidthMm = 72;
constexpr qreal kSheetMarginMm = 15;
constexpr qreal kRowGap = 6;    // points between the left and the right text of a row
constexpr qreal kRuleSpace = 4; // points above and below a dashed rule

QFont font(qreal points, bool bold) {
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The right text of a row keeps its natural width (rounded up: the text layout measures in whole
// device units and would otherwise wrap "1 500 FCFA"), within what a short left text leaves free
// and never less than half the column.
qreal rightWidthOf(const QString& right, const QFontMetricsF& rightMetrics, const QString& left,
                   const QFontMetricsF& leftMetrics, qreal columnWidth, qreal gap) {
    if (right.isEmpty()) return 0;
    // The left text's share is capped at half the column, so a long label never squeezes the
    // amount. With a column of 200, a gap of 6 and a left text 40 wide, leftNatural is 41, free is
    // max(153, 100) = 153, and an amount measuring 60.3 gets 62. With a 300-wide left text,
    // leftNatural is 100 and free is 100.
    const qreal leftNatural = std::min(std::ceil(leftMetrics.horizontalAdvance(left)) + 1, columnWidth / 2);
    const qreal free = std::max(columnWidth - leftNatural - gap, columnWidth / 2);
    return std::min(std::ceil(rightMetrics.horizontalAdvance(right)) + 1, free);
}

// One element of the column, measured before anything is painted so that a roll page can be
// given the exact height of its content.
struct Block {
    // For Centered blocks the text is held in `left`; `height` is in device pixels for every kind,
    // and `imageWidth` is used only by Image.
    enum Kind { Centered, Row, Rule, Image, Space } kind;
    QString left;
    QString right;
    QFont leftFont;
    QFont rightFont;
    QImage image;
    qreal imageWidth = 0;
    qreal height = 0;
};

// Measured with the metrics of the device it is painted on, in the device's pixels: `unit` is
// the number of device pixels per point.
class Column {
public:
    // At the PDF writer's 288 dpi the unit is 4, so a 72 mm column (about 204 points) is about 816
    // pixels wide.
    Column(QPaintDevice& device, qreal widthPoints)
        : _device(&device), _unit(device.logicalDpiX() / 72.0), _width(widthPoints * _unit) {}
    QFontMetricsF metrics(const QFont& f) const { return QFontMetricsF(f, _device); }

    void centered(const QString& text, const QFont& f) {
        Block b{Block::Centered, ReceiptPdf::normalize(text), {}, f, f, {}, 0, 0};
        // The measuring rectangle is given a huge height so that only the width limits wrapping;
        // the height of the wrapped text becomes the block's height.
        b.height = metrics(f)
                       .boundingRect(QRectF(0, 0, _width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, b.left)
                       .height();
        add(std::move(b));
    }
    void row(const QString& left, const QString& right, const QFont& leftFont, const QFont& rightFont) {
        Block b{
            Block::Row, ReceiptPdf::normalize(left), ReceiptPdf::normalize(right), leftFont, rightFont, {}, 0,
            0};
        const QFontMetricsF rm = metrics(rightFont);
        // paint() recomputes the split with the same rightWidthOf call; both must stay identical,
        // or text would wrap differently from how it was measured and overflow its block.
        const qreal rightWidth =
            rightWidthOf(b.right, rm, b.left, metrics(leftFont), _width, kRowGap * _unit);
        // Kept at least one pixel wide, so the left rectangle stays valid even when the right text
        // takes nearly all of the column.
        const qreal leftWidth = std::max<qreal>(_width - rightWidth - kRowGap * _unit, 1);
        const qreal lh =
            metrics(leftFont).boundingRect(QRectF(0, 0, leftWidth, 1e6), Qt::TextWordWrap, b.left).height();
        const qreal rh =
            rm.boundingRect(QRectF(0, 0, rightWidth, 1e6), Qt::AlignRight | Qt::TextWordWrap, b.right)
                .height();
        // A row is as tall as the taller of its two wrapped texts.
        b.height = std::max(lh, rh);
        add(std::move(b));
    }
    void line(const QString& left, const QString& right, bool strong = false) {
        const QFont f = strong ? font(9, true) : font(8, false);
        row(left, right, f, f);
    }
    void rule() {
        space(kRuleSpace);
        // The rule block is exactly as tall as the 0.5 point pen, with 4 points of space above and
        // below.
        add(Block{Block::Rule, {}, {}, {}, {}, {}, 0, 0.5 * _unit});
        space(kRuleSpace);
    }
    void space(qreal points) { add(Block{Block::Space, {}, {}, {}, {}, {}, 0, points * _unit}); }
    void image(const QImage& img, qreal maxSidePoints) {
        // Fits the image inside a square of the given side while keeping its shape: a 400×200 logo
        // at 40 mm (about 113.4 points) becomes about 113.4 × 56.7 points, times the unit.
        const qreal side = maxSidePoints * _unit;
        const QSizeF s = QSizeF(img.size()).scaled(side, side, Qt::KeepAspectRatio);
        add(Block{Block::Image, {}, {}, {}, {}, img, s.width(), s.height()});
    }

    qreal unit() const { return _unit; }
    // In points.
    qreal height() const {
        qreal h = 0;
        for (const auto& b : _blocks)
            h += b.height;
        // Converted back to points so paintOn can size a roll page in millimetres.
        return h / _unit;
    }

    void paint(QPainter& p) const {
        // Blocks are stacked with no overlap: each one starts where the previous one ended, and
        // Space blocks only move y down.
        qreal y = 0;
        for (const Block& b : _blocks) {
            switch (b.kind) {
            case Block::Centered:
                p.setFont(b.leftFont);
                p.drawText(QRectF(0, y, _width, b.height), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                           b.left);
                break;
            case Block::Row: {
                const qreal rightWidth = rightWidthOf(b.right, metrics(b.rightFont), b.left,
                                                      metrics(b.leftFont), _width, kRowGap * _unit);
                const qreal leftWidth = std::max<qreal>(_width - rightWidth - kRowGap * _unit, 1);
                p.setFont(b.leftFont);
                p.drawText(QRectF(0, y, leftWidth, b.height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                           b.left);
                p.setFont(b.rightFont);
                p.drawText(QRectF(_width - rightWidth, y, rightWidth, b.height),
                           Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, b.right);
                break;
            }
            case Block::Rule: {
                QPen pen(Qt::black);
                pen.setWidthF(0.5 * _unit);
                pen.setDashPattern({6, 6}); // in pen widths: 3 points on, 3 off
                p.setPen(pen);
                // Drawn through the middle of the 0.5 point rule block.
                p.drawLine(QPointF(0, y + 0.25 * _unit), QPointF(_width, y + 0.25 * _unit));
                // Resets the pen to a plain one, so the dashed width does not carry over to later
                // text.
                p.setPen(Qt::black);
                break;
            }
            case Block::Image:
                p.drawImage(QRectF((_width - b.imageWidth) / 2, y, b.imageWidth, b.height), b.image);
                break;
            case Block::Space:
                break;
            }
            y += b.height;
        }
    }

private:
    void add(Block b) { _blocks.push_back(std::move(b)); }
    QPaintDevice* _device;
    qreal _unit;
    qreal _width;
    std::vector<Block> _blocks;
};

// The content order is fixed: logo, shop name and subtitle, receipt number with table, date and
// time, client, lines, total, payments, amount remaining, status and footer. Rules separate the
// header, the lines and the totals.
Column layoutReceipt(QPaintDevice& device, qreal widthPoints, const ReceiptData& r,
                     const state::ShopSettings& shop) {
    using core::fcfa;
    using core::formatAmount;
    Column c(device, widthPoints);
    if (shop.hasLogo()) {
        QImageReader reader(*shop.logoPath);
        reader.setAutoTransform(true);
        const QImage logo = reader.read();
        // An unreadable logo aborts the whole receipt with a runtime_error naming the path,
        // instead of printing without it.
        if (logo.isNull())
            throw std::runtime_error(QStringLiteral("Logo illisible : %1").arg(*shop.logoPath).toStdString());
        c.image(logo, 40 * kPointsPerMm);
    }
    c.centered(shop.name, font(14, true));
    if (!shop.subtitleLine().isEmpty()) c.centered(shop.subtitleLine(), font(8, false));
    c.rule();
    c.line(QStringLiteral("Reçu n° %1").arg(r.order.id), r.order.tableLabel, true);
    c.line(r.order.createdAt.toString(QStringLiteral("dd/MM/yyyy")),
           r.order.createdAt.toString(QStringLiteral("HH'h'mm")));
    if (!r.order.clientName.isEmpty()) c.line(QStringLiteral("Client"), r.order.clientName);
    c.rule();
    for (const auto& l : r.items) {
        // The product label is a row with an empty right side, so rightWidthOf gives 0 and the
        // label wraps over the whole column minus the gap; the next line carries quantity × unit
        // price and the line amount.
        c.row(lineLabel(l.product.name, l.item.packSize), QString(), font(9, true), font(9, true));
        c.line(QStringLiteral("  %1 x ").arg(l.item.quantity) + formatAmount(l.item.unitPriceInFcfa),
               fcfa(l.item.quantity * l.item.unitPriceInFcfa));
    }
    c.rule();
    c.row(QStringLiteral("TOTAL"), fcfa(r.total()), font(13, true), font(13, true));
    for (const auto& p : r.payments)
        c.line(p.method == db::PaymentMethod::cash ? QStringLiteral("Payé espèces")
                                                   : QStringLiteral("Payé Mobile Money"),
               fcfa(p.amountInFcfa));
    // The amount still owed is printed only for orders that are not cancelled.
    if (r.remaining() > 0 && r.order.status != db::OrderStatus::cancelled)
        c.line(QStringLiteral("Reste à payer"), fcfa(r.remaining()), true);
    c.space(8);
    c.centered(QStringLiteral("*** ") + r.statusLabel() + QStringLiteral(" ***"), font(9, true));
    c.space(6);
    c.centered(shop.footer, font(8, false));
    return c;
}

} // namespace

// Applied to every text of the column and to the PDF author: narrow no-break spaces and no-break
// spaces become ordinary spaces, and bullets become hyphens.
QString ReceiptPdf::normalize(const QString& text) {
    QString t = text;
    t.replace(QChar(0x202F), QLatin1Char(' '));
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    t.replace(QChar(0x2022), QLatin1Char('-'));
    return t;
}

ReceiptPageLayout ReceiptPageLayout::forFormat(const ReceiptPageFormat& format) {
    ReceiptPageLayout l;
    l.widthMm = format.widthMm;
    // A roll keeps 4 mm margins with 8 mm at the bottom, and its column fills the width left
    // between the side margins (an 80 mm roll gives 72 mm, never less than 1 mm). On a sheet such
    // as 210 mm the printable width is 180 mm, so the 72 mm column starts 54 mm into it.
    if (!format.heightMm || format.widthMm <= kRollMaxWidthMm) {
        l.roll = true;
        l.marginsMm = QMarginsF(4, 4, 4, 8);
        l.columnLeftMm = 0;
        l.columnWidthMm = std::max<qreal>(format.widthMm - 8, 1);
    } else {
        l.roll = false;
        l.heightMm = format.heightMm;
        l.marginsMm = QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm);
        const qreal printable = format.widthMm - 2 * kSheetMarginMm;
        l.columnWidthMm = std::min(kColumnWidthMm, printable);
        l.columnLeftMm = (printable - l.columnWidthMm) / 2;
    }
    return l;
}

void ReceiptPdf::paintOn(QPagedPaintDevice& device, const ReceiptPageLayout& layout,
                         const ReceiptData& receipt, const state::ShopSettings& shop) {
    const Column column = layoutReceipt(device, layout.columnWidthMm * kPointsPerMm, receipt, shop);
    // For a roll the stored height is ignored: 300 points of content give about 105.8 mm, plus 12
    // mm of margins, or about 117.8 mm.
    qreal heightMm = layout.heightMm.value_or(0);
    if (layout.roll)
        heightMm = layout.marginsMm.top() + column.height() / kPointsPerMm + layout.marginsMm.bottom();
    const QPageSize size(QSizeF(layout.widthMm, heightMm), QPageSize::Millimeter,
                         layout.roll ? QStringLiteral("Rouleau %1 mm").arg(layout.widthMm) : QString(),
                         QPageSize::ExactMatch);
    // The page layout is set before the painter begins, so that the first page already has this
    // size.
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, layout.marginsMm, QPageLayout::Millimeter));

    QPainter painter;
    // A painter that cannot start on the device raises a runtime_error instead of returning an
    // empty result.
    if (!painter.begin(&device)) throw std::runtime_error("Impossible de commencer l'impression du reçu");
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter starts at the top-left of the printable area, in device pixels.
    painter.translate(layout.columnLeftMm * kPointsPerMm * column.unit(), 0);
    painter.setPen(Qt::black);
    column.paint(painter);
    painter.end();
}

QByteArray ReceiptPdf::build(const ReceiptData& receipt, const state::ShopSettings& shop,
                             const ReceiptPageFormat& format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // This resolution makes the column's unit 4 device pixels per point.
        writer.setResolution(288);
        const QString title = QStringLiteral("Reçu %1").arg(receipt.order.id);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Sovaliko"));
        // The PDF writer has no author field of its own: the author goes into the XMP metadata.
        const QString author = normalize(shop.name).toHtmlEscaped();
        writer.setDocumentXmpMetadata(
            QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
                           "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
                           "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
                .arg(title.toHtmlEscaped(), author)
                .toUtf8());
        // The writer lives in the inner scope, so it is destroyed before the buffer's bytes are
        // returned.
        paintOn(writer, ReceiptPageLayout::forFormat(format), receipt, shop);
    }
    return bytes;
}

void ReceiptPdf::paint(QPagedPaintDevice& device, const ReceiptData& receipt,
                       const state::ShopSettings& shop) {
    // The device's full page, in millimetres, becomes the format, so a page 90 mm wide or narrower
    // is laid out as a roll whose height follows the content.
    const QRectF page = device.pageLayout().fullRect(QPageLayout::Millimeter);
    ReceiptPageFormat format{page.width(), page.height()};
    paintOn(device, ReceiptPageLayout::forFormat(format), receipt, shop);
}

platform::PrintJob ReceiptPdf::printJob(const ReceiptData& receipt, const state::ShopSettings& shop) {
    platform::PrintJob job;
    job.name = QStringLiteral("Recu %1").arg(receipt.order.id);
    // A page size always has a height: the roll is offered with a nominal length and, being
    // narrower than 90 mm, is laid out as a roll that grows with the receipt anyway.
    job.proposedSizes << QPageSize(QSizeF(80, 200), QPageSize::Millimeter, QStringLiteral("Rouleau 80 mm"),
                                   QPageSize::ExactMatch);
    // The receipt and settings are captured by value, so the job holds its own copies and does not
    // depend on the caller's objects.
    job.paint = [receipt, shop](QPagedPaintDevice& device) { ReceiptPdf::paint(device, receipt, shop); };
    return job;
}

QByteArray buildReceiptPdf(const ReceiptData& receipt, const state::ShopSettings& shop,
                           const ReceiptPageFormat& format) {
    return ReceiptPdf::build(receipt, shop, format);
}

QCoro::Task<bool> printReceiptWithSystem(platform::Printing& printing, ReceiptData receipt,
                                         state::ShopSettings shop) {
    co_return co_await printing.print(ReceiptPdf::printJob(receipt, shop));
}

} // namespace sovaliko::reports
