/*
 * Merges small generated PDFs and reopens the result to check page order, page sizes and text.
 * Empty inputs are skipped, and an input list with nothing usable or with a damaged document must
 * fail.
 */
#include "core/utils/pdf_bytes_merger.h"

#include "core/media/pdf_test_helpers.h"

#include <gtest/gtest.h>

using PdfFixtures::pages;

TEST(PdfBytesMerger, TwoDocuments_PagesAddUpInOrder) {
    const QByteArray merged = PdfBytesMerger::merge({pages(2, "Bulletin A"), pages(3, "Bulletin B")});

    LoadedPdf pdf(merged);
    ASSERT_TRUE(pdf.isValid());
    // A fatal assertion, because the loop below reads pages 0 to 4.
    ASSERT_EQ(pdf.pageCount(), 5);
    const QStringList expected = {"Bulletin A page 1", "Bulletin A page 2", "Bulletin B page 1", "Bulletin B page 2",
                                  "Bulletin B page 3"};
    for (int p = 0; p < 5; ++p) EXPECT_TRUE(pdf.text(p).contains(expected[p])) << p << pdf.text(p).toStdString();
}

TEST(PdfBytesMerger, PortraitAndLandscape_PagesKeepTheirSizes) {
    const QByteArray merged =
        PdfBytesMerger::merge({pages(1, "Portrait"), pages(1, "Paysage", PdfPageFormat::a4Landscape()),
                               pages(1, "Reçu", PdfPageFormat::millimetres(80, 300, 4))});

    LoadedPdf pdf(merged);
    ASSERT_EQ(pdf.pageCount(), 3);
    // Sizes are in points, 72 to the inch: A4 is 210 by 297 mm, and 210 / 25.4 * 72 gives 595.28.
    // The 80 mm receipt gives 226.77 the same way. The tolerance of one point absorbs rounding.
    EXPECT_NEAR(pdf.pageSize(0).width(), 595.28, 1);
    EXPECT_NEAR(pdf.pageSize(0).height(), 841.89, 1);
    EXPECT_NEAR(pdf.pageSize(1).width(), 841.89, 1);
    EXPECT_NEAR(pdf.pageSize(1).height(), 595.28, 1);
    EXPECT_NEAR(pdf.pageSize(2).width(), 226.77, 1);
    EXPECT_TRUE(pdf.text(1).contains(QStringLiteral("Paysage page 1")));
}

TEST(PdfBytesMerger, OneDocumentAmongEmptyOnes_ReturnedUnchanged) {
    const QByteArray only = pages(2, "Seul");
    // With one non-empty input the result must equal it byte for byte, so it is not rewritten.
    EXPECT_EQ(PdfBytesMerger::merge({QByteArray(), only, QByteArray()}), only);
}

TEST(PdfBytesMerger, NothingToMerge_FailsWithFrenchMessage) {
    EXPECT_EQ(PdfFixtures::mergeError({}), "Aucun PDF à assembler.");
    // A list holding only empty documents counts as no documents at all.
    EXPECT_EQ(PdfFixtures::mergeError({QByteArray(), QByteArray()}), "Aucun PDF à assembler.");
}

TEST(PdfBytesMerger, DamagedDocument_Fails) {
    // A valid document placed first does not save the merge: no partial result is returned.
    EXPECT_FALSE(PdfFixtures::mergeError({pages(1, "Bon"), QByteArray("ceci n'est pas un PDF")}).empty());
}
