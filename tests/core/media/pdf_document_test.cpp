#include "core/media/pdf_document.h"
#include "core/media/pdf_test_helpers.h"

#include <gtest/gtest.h>

#include <QPainter>

TEST(PdfDocument, Build_Paragraph_TextAndFontsEmbedded) {
    PdfDocument doc;
    doc.add(PdfParagraph::heading(QStringLiteral("Année scolaire 2024-2025")));
    doc.add(PdfParagraph::text(QStringLiteral("Élève : Réussite")));
    const QByteArray bytes = doc.build();
    LoadedPdf pdf(bytes);
    ASSERT_TRUE(pdf.isValid());
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pageSize(0).width(), 595.28, 1);
    EXPECT_NEAR(pdf.pageSize(0).height(), 841.89, 1);
    const QString text = pdf.text(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Année scolaire 2024-2025"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Élève : Réussite"))) << text.toStdString();
    EXPECT_TRUE(bytes.contains("/FontFile2"));
    EXPECT_TRUE(bytes.contains("NotoSans"));
}
