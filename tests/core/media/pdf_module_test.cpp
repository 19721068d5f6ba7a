// The PDF module as the app opens it: the built data/pdf_tools.so opened from its file, and what
// the user meets when it cannot be opened (the other tests use the module's code linked in).
#include "core/media/pdf_module.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/media/pdf_test_helpers.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPdfDocument>

TEST(PdfModuleTest, BuiltModuleOpenedFromItsFile_ShowsAndMergesPdfs) {
    PdfModule& module = PdfModule::open(QStringLiteral(VELTRA_PDF_TOOLS_MODULE));
    QWidget parent;
    int changes = 0;
    PdfPagesView* pages = module.createPagesView(
        0, [&] { ++changes; }, &parent);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->status(), PdfPagesView::Status::empty);

    pages->load(PdfFixtures::pages(3, "Bulletin"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pages->status() == PdfPagesView::Status::ready; }));
    EXPECT_EQ(pages->document()->pageCount(), 3);
    EXPECT_GT(changes, 0);

    pages->load(QByteArray("pas un PDF"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pages->status() == PdfPagesView::Status::error; }));

    const QByteArray merged = module.merge({PdfFixtures::pages(2, "Bulletin"), PdfFixtures::pages(1, "Bulletin")});
    LoadedPdf read(merged);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.pageCount(), 3);
}

TEST(PdfModuleTest, ModuleMissing_PreviewAndMergeSayWhyInFrench) {
    // No data/pdf_tools.so beside the test program: the app's own way of opening it fails.
    PdfModule::setBuiltIn(nullptr);

    AppPdfPreviewDialog dialog(QStringLiteral("Reçu"), QStringLiteral("recu.pdf"), PdfFixtures::pages(1, "Bulletin"));
    dialog.show();
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("pdfPreviewError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Outils PDF indisponibles : le module ")))
        << error->text().toStdString();
    EXPECT_TRUE(error->text().contains(QStringLiteral("data/pdf_tools.so")));
    EXPECT_TRUE(error->text().endsWith(QStringLiteral("Réinstallez Veltra SCHOOL."))) << error->text().toStdString();
    EXPECT_EQ(dialog.document(), nullptr);

    const QByteArray onePage = PdfFixtures::pages(1, "Bulletin");
    EXPECT_EQ(QString::fromStdString(PdfFixtures::mergeError({onePage, onePage})), error->text());
    // One document needs no merging, hence no module.
    EXPECT_EQ(PdfFixtures::mergeError({PdfFixtures::pages(1, "Bulletin")}), std::string());
}
