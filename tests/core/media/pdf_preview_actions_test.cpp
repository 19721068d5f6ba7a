/*
 * Exercises the download and print actions behind the preview's buttons, called directly with a
 * plain window as parent. Each action is awaited to its end, after which a test looks at the file
 * on disk, at what the fake plugins recorded and at the snack bar on the window. The downloads
 * folder decides the route of a download: a real folder is written to directly, while an empty one
 * leads to the save dialog, whose answer the fake supplies.
 */
#include "core/media/pdf_preview_actions.h"

#include "core/media/pdf_test_helpers.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/app_file_saver_io.h"
#include "platform/plugin_registry.h"
#include "support/fake_plugins.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

class PdfPreviewActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        window.show();
        root = TestSupport::tempDir();
        AppFileSaverIo::setDownloadsFolderForTests(root);
    }
    void TearDown() override { AppFileSaverIo::setDownloadsFolderForTests(std::nullopt); }

    // Gives an empty string when no message is showing, so a missing message fails a text
    // comparison instead of crashing.
    QString snack() {
        QLabel* label = SnackBar::current(&window);
        return label ? label->text() : QString();
    }

    QWidget window;
    QString root;
};

}  // namespace

TEST_F(PdfPreviewActionsTest, Download_NameGetsPdfExtensionOnlyWhenMissing) {
    // The extension is compared without regard to case, and another extension is kept with .pdf
    // added after it.
    const std::pair<QString, QString> cases[] = {
        {"Reçu 0042", "Reçu 0042.pdf"},
        {"BULLETIN.PDF", "BULLETIN.PDF"},
        {"liste.pdf", "liste.pdf"},
        {"liste.csv", "liste.csv.pdf"},
    };
    for (const auto& [name, saved] : cases) {
        TestSupport::await(PdfPreviewActions::downloadPdf(&window, QStringLiteral("Enregistrer le PDF"), name, "%PDF"));
        const QString path = QDir(root).absoluteFilePath(saved);
        EXPECT_TRUE(QFileInfo::exists(path)) << saved.toStdString();
        EXPECT_EQ(snack(), QStringLiteral("PDF téléchargé : ") + path);
    }
}

TEST_F(PdfPreviewActionsTest, DownloadCancelledInDialog_NoMessage) {
    // An empty folder is not the same as nullopt: it is still an override, one that sends the
    // download through the save dialog.
    AppFileSaverIo::setDownloadsFolderForTests(QString());
    // No path stands for a cancelled dialog. The call count below shows that the dialog was really
    // asked, so silence is not due to a skipped download.
    FakePlugins::get().fileSelection.nextSavePath = std::nullopt;

    TestSupport::await(PdfPreviewActions::downloadPdf(&window, QStringLiteral("Enregistrer"), "liste", "%PDF"));

    EXPECT_EQ(FakePlugins::get().fileSelection.calls, 1);
    EXPECT_EQ(SnackBar::current(&window), nullptr);
}

TEST_F(PdfPreviewActionsTest, DownloadWriteFails_ErrorMessage) {
    AppFileSaverIo::setDownloadsFolderForTests(QString());
    // A plain file takes the place of a folder in the target path, so the write fails whatever
    // rights the test runs with.
    QFile blocker(root + QStringLiteral("/fichier"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakePlugins::get().fileSelection.nextSavePath = root + QStringLiteral("/fichier/liste.pdf");

    TestSupport::await(PdfPreviewActions::downloadPdf(&window, QStringLiteral("Enregistrer"), "liste", "%PDF"));

    EXPECT_TRUE(
        snack().startsWith(QStringLiteral("Impossible de télécharger le PDF : Impossible d'écrire le fichier ")))
        << snack().toStdString();
}

TEST_F(PdfPreviewActionsTest, Print_HandsBytesAndJobNameToThePrintService) {
    TestSupport::await(PdfPreviewActions::printPdf(&window, QStringLiteral("Reçu 0042"),
                                                   PdfPageFormat::millimetres(80, 300, 4), "%PDF-reçu"));

    EXPECT_EQ(FakePlugins::get().printing.printed, QList<QByteArray>{"%PDF-reçu"});
    EXPECT_EQ(FakePlugins::get().printing.jobNames, QStringList{QStringLiteral("Reçu 0042")});
    // A successful print stays silent; only failures bring up a message.
    EXPECT_EQ(SnackBar::current(&window), nullptr);
}

TEST_F(PdfPreviewActionsTest, PrintWithoutPrintService_ErrorMessage) {
    // The registry is copied, changed and installed as a whole, so only printing is missing and
    // the other fakes stay in place.
    PluginRegistry registry = Plugins::registry();
    registry.printing = nullptr;
    Plugins::install(registry);

    TestSupport::await(PdfPreviewActions::printPdf(&window, QStringLiteral("Reçu"), PdfPageFormat::a4(), "%PDF"));

    EXPECT_EQ(snack(), QStringLiteral("Erreur impression: aucun service d'impression disponible"));
}

// Needs neither window nor fixture, as the text is derived from the exception alone.
TEST(PdfPreviewActions, DownloadErrorText_PrefixedWithTheAction) {
    EXPECT_EQ(pdfDownloadErrorText(std::runtime_error("Disque plein.")),
              QStringLiteral("Impossible de télécharger le PDF : Disque plein."));
}
