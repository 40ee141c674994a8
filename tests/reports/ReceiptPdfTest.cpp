/*
 * Renders receipts for the GoldenShop orders and checks the resulting PDFs with poppler's
 * pdftotext and pdfinfo, each run as a separate process. It also checks the layout that
 * ReceiptPageLayout picks for each page format, and the name, sizes and painter of the print job.
 * The helpers write the PDF bytes to a temporary file, so each check reads the rendered document
 * itself.
 */
#include "GoldenShop.h"
#include "ReportFixture.h"

#include "reports/ReceiptPdf.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sovaliko;
using reports::ReceiptPageFormat;
using reports::ReceiptPageLayout;

namespace {
// Runs a poppler tool on the PDF bytes and returns its standard output.
QString poppler(const QString& tool, const QByteArray& pdf, QStringList args) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    QProcess p;
    args << path;
    // pdftotext takes an output target after the input file, and '-' sends the text to standard
    // output, which is read below.
    if (tool == QStringLiteral("pdftotext")) args << QStringLiteral("-");
    p.start(tool, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
// The extracted text with the typographic ligatures ("ﬃ" in "Koffi") spelled out.
QString textOf(const QByteArray& pdf) {
    QString t = poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")});
    const std::pair<char16_t, const char*> ligatures[] = {
        {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}};
    for (const auto& [glyph, letters] : ligatures)
        t.replace(QChar(glyph), QString::fromLatin1(letters));
    return t;
}
// "Page size: 226.77 x 350.12 pts" → the size in millimetres.
QSizeF pageSizeMm(const QByteArray& pdf) {
    const QString info = poppler(QStringLiteral("pdfinfo"), pdf, {});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("Page size:"))) continue;
        // mid(10) drops the 10 characters of "Page size:". The parts are the width, "x" and the
        // height, and × 25.4 / 72 turns points into millimetres, so 226.77 pt gives 80.0 mm.
        const QStringList parts = line.mid(10).simplified().split(QLatin1Char(' '));
        return QSizeF(parts[0].toDouble() * 25.4 / 72, parts[2].toDouble() * 25.4 / 72);
    }
    // With no size line the result is an empty size, which fails the size checks that follow.
    return {};
}
} // namespace

TEST(ReceiptPageLayout, RollOrSheet) {
    const struct {
        ReceiptPageFormat format;
        bool roll;
        double columnLeft;
        double columnWidth;
        QMarginsF margins;
    } cases[] = {
        {{80, std::nullopt}, true, 0, 72, QMarginsF(4, 4, 4, 8)},
        {{58, 200}, true, 0, 50, QMarginsF(4, 4, 4, 8)}, // narrow with a fixed height: still a roll
        {{90, 297}, true, 0, 82, QMarginsF(4, 4, 4, 8)},
        {{210, 297}, false, 54, 72, QMarginsF(15, 15, 15, 15)}, // A4: a 72 mm column at the top centre
        {{100, 150}, false, 0, 70, QMarginsF(15, 15, 15, 15)},  // too narrow for 72 mm inside the margins
    };
    // Rolls keep 4 mm sides, a 4 mm top and an 8 mm bottom, with a column that fills the width
    // between them (80 → 72 mm). Sheets keep 15 mm on every side and centre a 72 mm column: (210 −
    // 30 − 72) / 2 = 54. On a 100 mm sheet the column shrinks to the 70 mm that fits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.widthMm);
        const auto l = ReceiptPageLayout::forFormat(c.format);
        EXPECT_EQ(l.roll, c.roll);
        EXPECT_DOUBLE_EQ(l.columnLeftMm, c.columnLeft);
        EXPECT_DOUBLE_EQ(l.columnWidthMm, c.columnWidth);
        EXPECT_EQ(l.marginsMm, c.margins);
    }
}

TEST(ReceiptPdf, TextOfACreditOnARoll) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    const auto r = reports::loadReceiptData(*f.c, g.credit);
    // The default roll format has no fixed height, so the page height follows the content, which
    // the bounds below check.
    const QByteArray pdf = reports::buildReceiptPdf(r, g.shop, reports::ReceiptPdf::defaultRollFormat());
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // Setting SOVALIKO_RECEIPT_PDF_OUT saves the PDF to that path; none of the checks depend on
    // it.
    if (const QByteArray out = qgetenv("SOVALIKO_RECEIPT_PDF_OUT"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out)); // to look at the page by eye
        if (file.open(QIODevice::WriteOnly)) file.write(pdf);
    }
    const QString text = textOf(pdf).simplified();
    // Ordinary spaces, "-" for the bullet, plain "x" in the quantity lines.
    for (const char* expected :
         {"Chez Awa", "Maquis - Cocody - 07 08 09 10 11", "Reçu n° 1 Table 3", "03/03/2025 14h05",
          "Client Koffi", "Bière 2 x 750 1 500 FCFA", "Bière (kit de 6) 1 x 4 000 4 000 FCFA",
          "Poulet braisé 3 x 2 500 7 500 FCFA", "TOTAL 13 000 FCFA", "Payé espèces 5 000 FCFA",
          "Payé Mobile Money 2 000 FCFA", "Reste à payer 6 000 FCFA", "*** CRÉDIT ***",
          "Merci de votre visite !"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // No no-break space or bullet reaches the page text, even though the shop subtitle holds a
    // bullet.
    EXPECT_FALSE(text.contains(QChar(0x00A0)));
    EXPECT_FALSE(text.contains(QChar(0x2022)));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Chez Awa"))); // no logo: the name comes first
    const QSizeF size = pageSizeMm(pdf);
    EXPECT_NEAR(size.width(), 80, 0.5);
    EXPECT_GT(size.height(), 60); // grows with the content
    EXPECT_LT(size.height(), 200);
}

TEST(ReceiptPdf, CancelledSaleOnAnA4Sheet) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    auto r = reports::loadReceiptData(*f.c, g.cancelled);
    // Default ShopSettings still produce a subtitle line, and a cancelled sale shows no balance
    // line.
    const QByteArray pdf = reports::buildReceiptPdf(r, state::ShopSettings{}, ReceiptPageFormat{210, 297});
    const QString text = textOf(pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("*** ANNULÉE ***")));
    EXPECT_TRUE(text.contains(QStringLiteral("Maquis - Bar")));
    EXPECT_FALSE(text.contains(QStringLiteral("Reste à payer")));
    const QSizeF size = pageSizeMm(pdf);
    EXPECT_NEAR(size.width(), 210, 0.5);
    // An A4 sheet keeps its full fixed height instead of growing with the content.
    EXPECT_NEAR(size.height(), 297, 0.5);
}

TEST(ReceiptPdf, LogoFirstAndAnUnreadableLogoFailsTheBuild) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    const auto r = reports::loadReceiptData(*f.c, g.paid);
    QTemporaryDir dir;
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    state::ShopSettings shop = g.shop;
    shop.logoPath = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(*shop.logoPath));
    const QByteArray withLogo = reports::buildReceiptPdf(r, shop, reports::ReceiptPdf::defaultRollFormat());
    const QByteArray without = reports::buildReceiptPdf(r, g.shop, reports::ReceiptPdf::defaultRollFormat());
    // 40 mm wide at 2:1 adds 20 mm of height.
    EXPECT_NEAR(pageSizeMm(withLogo).height() - pageSizeMm(without).height(), 20, 0.5);
    EXPECT_TRUE(textOf(withLogo).contains(QStringLiteral("*** PAYÉ ***")));

    // Replacing the logo file with text makes the next build throw, rather than print the receipt
    // without the logo.
    QFile broken(*shop.logoPath);
    broken.open(QIODevice::WriteOnly | QIODevice::Truncate);
    broken.write("not a picture");
    broken.close();
    EXPECT_ANY_THROW(reports::buildReceiptPdf(r, shop, reports::ReceiptPdf::defaultRollFormat()));
}

TEST(ReceiptPdf, PrintJobOffersTheRollFirst) {
    reports::ReceiptData r;
    r.order.id = 42;
    const auto job = reports::ReceiptPdf::printJob(r, state::ShopSettings{});
    // The job name is built from the order id, and the first proposed size must be 80 mm wide to
    // within 0.01.
    EXPECT_EQ(job.name, QStringLiteral("Recu 42"));
    ASSERT_FALSE(job.proposedSizes.isEmpty());
    EXPECT_NEAR(job.proposedSizes.first().size(QPageSize::Millimeter).width(), 80, 0.01);
    EXPECT_TRUE(static_cast<bool>(job.paint));
}
