/*
 * Builds small documents from blocks such as paragraphs, tables, images and QR codes, then reads
 * the resulting bytes back through LoadedPdf. Layout is thus judged on what a PDF reader finds:
 * page count and size, extracted text, the position of that text and rendered pixels. Lengths are
 * in points, 72 to the inch, unless a format is given in millimetres. LoadedPdf counts pages from
 * 0, while the header and footer callbacks count from 1.
 */
#include "core/media/pdf_document.h"
#include "core/media/pdf_test_helpers.h"

#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QPainter>
#include <QRegularExpression>

namespace {

// The words "Année scolaire" and "Réussite" occur in the header only, and "Élève n°" in the rows
// only, so tests can count headers and rows separately in the extracted text. Row 3 ends in "Non"
// and row 4 in "Oui", as each third row gets "Non".
PdfTable pupilsTable(int rows, bool repeatHeader) {
    PdfTable t;
    t.columns = {{.width = 40, .flex = 0, .alignment = Qt::AlignRight}, {.flex = 2}, {}, {}};
    t.header = {"N°", "Élève", "Année scolaire", "Réussite"};
    t.repeatHeader = repeatHeader;
    for (int i = 1; i <= rows; ++i)
        t.rows.append({QString::number(i), QStringLiteral("Élève n°%1").arg(i), "2024-2025", i % 3 ? "Oui" : "Non"});
    return t;
}

// Returns an empty string when no QR code is found, so a failed read shows up as a mismatch with
// the expected text.
std::wstring decodeQr(const QImage& page) {
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels, so gray must outlive it. QImage pads its lines to a
    // multiple of four bytes, hence the explicit bytes per line: an image 361 pixels wide has
    // lines of 364 bytes.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? result.text() : std::wstring();
}

}  // namespace

TEST(PdfDocument, Build_Paragraph_TextAndFontsEmbedded) {
    PdfDocument doc;
    doc.add(PdfParagraph::heading(QStringLiteral("Année scolaire 2024-2025")));
    doc.add(PdfParagraph::text(QStringLiteral("Élève : Réussite")));

    const QByteArray bytes = doc.build();

    LoadedPdf pdf(bytes);
    ASSERT_TRUE(pdf.isValid());
    EXPECT_EQ(pdf.pageCount(), 1);
    // A4 is 210 x 297 mm, and 210 / 25.4 * 72 gives 595.28 pt.
    EXPECT_NEAR(pdf.pageSize(0).width(), 595.28, 1);
    EXPECT_NEAR(pdf.pageSize(0).height(), 841.89, 1);
    const QString text = pdf.text(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Année scolaire 2024-2025"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Élève : Réussite"))) << text.toStdString();
    // FontFile2 is the PDF key for an embedded TrueType font. The search runs on the raw bytes, so
    // it relies on these dictionaries being written uncompressed. The heading brings in the bold
    // face and the text the regular one.
    EXPECT_TRUE(bytes.contains("/FontFile2"));
    EXPECT_TRUE(bytes.contains("/BaseFont /NotoSans-Bold"));
    EXPECT_TRUE(bytes.contains("/BaseFont /NotoSans-Regular"));
}

TEST(PdfDocument, Table300RowsWithRepeatedHeader_FlowsOverPagesHeaderOnEveryPage) {
    PdfDocument doc;
    doc.add(PdfParagraph::heading(QStringLiteral("Liste des élèves")));
    doc.add(pupilsTable(300, true));

    LoadedPdf pdf(doc.build());

    ASSERT_TRUE(pdf.isValid());
    // Guards the loop below: on a single page, a repeated header could not be told from a plain
    // one.
    ASSERT_GT(pdf.pageCount(), 5);
    for (int p = 0; p < pdf.pageCount(); ++p) {
        const QString text = pdf.text(p);
        EXPECT_EQ(countOf(text, QStringLiteral("Réussite")), 1) << "page " << p;
        EXPECT_EQ(countOf(text, QStringLiteral("Année scolaire")), 1) << "page " << p;
    }
    // Every row is there exactly once, in order, none split or lost at a page end.
    QList<int> numbers;
    // The header cell says "Élève" without "n°", so repeated headers add no match and each match
    // yields a row number.
    static const QRegularExpression pupil(QStringLiteral("Élève n°(\\d+)"));
    for (auto it = pupil.globalMatch(pdf.allText()); it.hasNext();) numbers << it.next().captured(1).toInt();
    QList<int> expected;
    for (int i = 1; i <= 300; ++i) expected << i;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(countOf(pdf.text(0), QStringLiteral("Liste des élèves")), 1);
}

TEST(PdfDocument, TableWithoutRepeatHeader_HeaderOnFirstPageOnly) {
    PdfDocument doc;
    doc.add(pupilsTable(120, false));

    LoadedPdf pdf(doc.build());

    // With one page the loop below would check nothing.
    ASSERT_GT(pdf.pageCount(), 1);
    EXPECT_EQ(countOf(pdf.text(0), QStringLiteral("Réussite")), 1);
    for (int p = 1; p < pdf.pageCount(); ++p) EXPECT_EQ(countOf(pdf.text(p), QStringLiteral("Réussite")), 0);
}

TEST(PdfDocument, PageFormats_PagesHaveTheFormatsSize) {
    struct Case {
        PdfPageFormat format;
        QSizeF expected;
    };
    // Expected sizes are in points: 80 mm is 226.77 and 300 mm is 850.39, while Letter's 8.5 x 11
    // inches are exactly 612 x 792.
    const Case cases[] = {
        {PdfPageFormat::a4(), {595.28, 841.89}},
        {PdfPageFormat::a4Landscape(), {841.89, 595.28}},
        {PdfPageFormat::letter(), {612, 792}},
        {PdfPageFormat::millimetres(80, 300, 4), {226.77, 850.39}},
    };
    for (const auto& c : cases) {
        PdfDocument doc(c.format);
        doc.add(PdfParagraph::text(QStringLiteral("Reçu n° 0042")));
        LoadedPdf pdf(doc.build());
        ASSERT_EQ(pdf.pageCount(), 1);
        EXPECT_NEAR(pdf.pageSize(0).width(), c.expected.width(), 1);
        EXPECT_NEAR(pdf.pageSize(0).height(), c.expected.height(), 1);
        EXPECT_TRUE(pdf.text(0).contains(QStringLiteral("Reçu n° 0042")));
    }
}

TEST(PdfDocument, HeaderAndFooter_NumberedOnEveryPage) {
    PdfDocument doc;
    doc.setHeader(
        [](int, int) { return std::vector<PdfBlock>{PdfParagraph::text(QStringLiteral("École Les Palmiers"))}; });
    // The callback gets the total as well as the page number, so the footer's final text depends
    // on how many pages the whole content takes.
    doc.setFooter([](int page, int count) {
        return std::vector<PdfBlock>{PdfParagraph::text(QStringLiteral("Page %1 / %2").arg(page).arg(count))};
    });
    doc.add(pupilsTable(100, true));

    LoadedPdf pdf(doc.build());

    const int count = pdf.pageCount();
    ASSERT_GT(count, 1);
    for (int p = 0; p < count; ++p) {
        EXPECT_TRUE(pdf.text(p).contains(QStringLiteral("Page %1 / %2").arg(p + 1).arg(count))) << p;
        EXPECT_TRUE(pdf.text(p).contains(QStringLiteral("École Les Palmiers"))) << p;
    }
}

// A running header that starts on page 2 (none on page 1) still gets its room there: the
// table below it starts under it instead of being drawn over it.
TEST(PdfDocument, HeaderFromPageTwo_KeepsItsRoomAboveTheContent) {
    PdfDocument doc;
    doc.setHeader([](int page, int) {
        // An empty list means no header on this page, so the room for it has to be worked out page
        // by page and not once from page 1.
        if (page < 2) return std::vector<PdfBlock>{};
        return std::vector<PdfBlock>{PdfParagraph::text(QStringLiteral("Liste suite"), PdfTextStyle{.size = 14})};
    });
    // The table's own header is not repeated, so on page 2 the first row comes directly under the
    // running header.
    doc.add(pupilsTable(100, false));

    LoadedPdf pdf(doc.build());

    ASSERT_GT(pdf.pageCount(), 1);
    EXPECT_FALSE(pdf.text(0).contains(QStringLiteral("Liste suite")));
    const QString page2 = pdf.text(1);
    const int header = int(page2.indexOf(QStringLiteral("Liste suite")));
    const int row = int(page2.indexOf(QStringLiteral("Élève n°")));
    ASSERT_GE(header, 0);
    ASSERT_GE(row, 0);
    // 11 is the length of "Liste suite", and the 8 below that of "Élève n°"; the 1 is the index of
    // the second page.
    const QRectF headerBox = pdf.document().getSelectionAtIndex(1, header, 11).boundingRectangle();
    const QRectF rowBox = pdf.document().getSelectionAtIndex(1, row, 8).boundingRectangle();
    // Vertical positions grow downwards, so the row has to start below the header's lower edge.
    EXPECT_GT(rowBox.top(), headerBox.bottom());
}

TEST(PdfDocument, LongParagraph_ContinuesOnNextPageWithoutLosingLines) {
    QStringList words;
    for (int i = 1; i <= 1500; ++i) words << QStringLiteral("mot%1").arg(i);
    // A small page makes the one paragraph run over several page ends.
    PdfDocument doc(PdfPageFormat::millimetres(80, 120, 4));
    doc.add(PdfParagraph::text(words.join(u' ')));

    LoadedPdf pdf(doc.build());

    ASSERT_GT(pdf.pageCount(), 3);
    // Line and page ends become single spaces, so a word is followed by a space wherever the text
    // was broken.
    const QString all = pdf.allText().simplified();
    // The trailing space keeps "mot1" from being found inside "mot10". Every 37th word is checked,
    // from 1 to 1481; the last word has no space after it and gets its own check.
    for (int i = 1; i <= 1500; i += 37) EXPECT_TRUE(all.contains(QStringLiteral("mot%1 ").arg(i))) << i;
    EXPECT_TRUE(all.contains(QStringLiteral("mot1500")));
}

// The leading break and the second of the two in a row must add nothing: if all three breaks
// started a page, there would be four pages instead of two.
TEST(PdfDocument, PageBreaks_StartNewPageButNeverAnEmptyOne) {
    PdfDocument doc;
    doc.add(PdfPageBreak{});
    doc.add(PdfParagraph::text("Premier"));
    doc.add(PdfPageBreak{});
    doc.add(PdfPageBreak{});
    doc.add(PdfParagraph::text("Second"));

    LoadedPdf pdf(doc.build());

    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_TRUE(pdf.text(0).contains("Premier"));
    EXPECT_TRUE(pdf.text(1).contains("Second"));
}

TEST(PdfDocument, HeadingAtPageBottom_MovesToNextPageWithItsText) {
    const PdfPageFormat format = PdfPageFormat::a4();
    PdfDocument doc(format);
    // Leaves room for the heading but not for the heading and its paragraph.
    QImage filler(10, 10, QImage::Format_RGB32);
    filler.fill(Qt::gray);
    // An image has an exact height in points, whereas filler text would depend on font metrics. It
    // takes all but 40 pt of the content height.
    doc.add(PdfImage{.image = filler, .width = 10, .height = format.contentHeight() - 40});
    doc.add(PdfParagraph::heading(QStringLiteral("Résultats")));
    doc.add(PdfParagraph::text(QStringLiteral("Détail des notes")));

    LoadedPdf pdf(doc.build());

    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_FALSE(pdf.text(0).contains(QStringLiteral("Résultats")));
    EXPECT_TRUE(pdf.text(1).contains(QStringLiteral("Résultats")));
    EXPECT_TRUE(pdf.text(1).contains(QStringLiteral("Détail des notes")));
}

TEST(PdfDocument, QrCode_DecodesToItsText) {
    // The accented letter also checks that text outside ASCII survives encoding and decoding.
    const QString data = QStringLiteral("https://veltra.example/recus/vérifier?id=0042");
    PdfDocument doc(PdfPageFormat::millimetres(80, 300, 4));
    doc.add(PdfParagraph::text(QStringLiteral("Reçu de paiement")));
    doc.add(PdfQrCode{.data = data, .size = 120});

    LoadedPdf pdf(doc.build());

    ASSERT_EQ(pdf.pageCount(), 1);
    // Rendered at three pixels per point, which makes the 120 pt code 360 pixels wide and gives
    // the reader several pixels per module.
    EXPECT_EQ(QString::fromStdWString(decodeQr(pdf.render(0, 3))), data);
}

TEST(PdfDocument, QrCodeWithoutTextOrTooLong_BuildFailsWithFrenchMessage) {
    // 5000 characters exceed what even the largest QR code can hold, so the second case fails
    // whatever version is chosen.
    for (const auto& [data, message] : {std::pair{QString(), "Le code QR n'a aucun contenu."},
                                        std::pair{QString(5000, u'x'), "Le texte est trop long pour un code QR."}}) {
        PdfDocument doc;
        // Adding stays outside the try block: the block is accepted as it is and the error has to
        // come from build().
        doc.add(PdfQrCode{.data = data});
        // Caught by hand because the message itself is checked, not just the exception's type.
        try {
            doc.build();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(PdfDocument, Image_PaintedAtItsPlaceAndSize) {
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const PdfPageFormat format = PdfPageFormat::a4();
    PdfDocument doc(format);
    doc.add(PdfImage{.image = red, .width = 200});

    LoadedPdf pdf(doc.build());
    // At scale 1 a pixel equals a point, so margins and offsets in points serve directly as pixel
    // positions.
    const QImage page = pdf.render(0, 1);

    const int left = int(format.margins().left());
    const int top = int(format.margins().top());
    // 200 pt wide keeps the ratio: 100 pt high.
    const auto isRed = [&](int x, int y) {
        // The thresholds leave some room for rounding and smoothing in the renderer.
        const QColor c = page.pixelColor(x, y);
        return c.red() > 240 && c.green() < 16 && c.blue() < 16;
    };
    // The picture covers 200 x 100 from the margin corner. The centre and a point 5 inside the far
    // corner must be red; points 5 beyond the right and bottom edges must not.
    EXPECT_TRUE(isRed(left + 100, top + 50));
    EXPECT_TRUE(isRed(left + 195, top + 95));
    EXPECT_FALSE(isRed(left + 205, top + 50));
    EXPECT_FALSE(isRed(left + 100, top + 105));
}

TEST(PdfDocument, ColumnsSideBySide_BothColumnsOnTheSameLine) {
    QImage logo(60, 60, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    PdfColumns row;
    // Without flex the column keeps its fixed 60 pt, exactly the logo's width.
    row.columns.push_back({.width = 60, .flex = 0, .blocks = {PdfImage{.image = logo, .width = 60}}});
    row.columns.push_back({.blocks = {PdfParagraph::text(QStringLiteral("Complexe scolaire Les Palmiers"))}});
    PdfDocument doc;
    doc.add(row);

    LoadedPdf pdf(doc.build());
    const QPdfSelection selection = pdf.document().getAllText(0);

    ASSERT_TRUE(selection.text().contains(QStringLiteral("Complexe scolaire")));
    // The logo holds no text, so this box surrounds the paragraph alone.
    const QRectF box = selection.boundingRectangle();
    const double left = PdfPageFormat::a4().margins().left();
    // Starting right of the logo and above its lower edge means the text stands beside it, not
    // underneath.
    EXPECT_GT(box.left(), left + 60);
    EXPECT_LT(box.top(), PdfPageFormat::a4().margins().top() + 60);
}

TEST(PdfDocument, BuildAsync_SameDocumentAsBuild) {
    PdfDocument doc;
    doc.add(pupilsTable(80, true));

    const QByteArray bytes = TestSupport::await(doc.buildAsync());

    LoadedPdf pdf(bytes);
    // The same document is built a second time, so buildAsync() must leave it usable. Pages and
    // text are compared, not the bytes.
    LoadedPdf reference(doc.build());
    ASSERT_TRUE(pdf.isValid());
    EXPECT_EQ(pdf.pageCount(), reference.pageCount());
    EXPECT_EQ(pdf.allText(), reference.allText());
}
