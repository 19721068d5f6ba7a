/*
 * Drives the PDF preview dialog, the page form of the same preview and the "preparing" box through
 * their real widgets, with fake plugins recording what gets printed. Most tests start in the
 * fixture's openDialog(), which launches the preview coroutine, keeps its task and hands back the
 * dialog once it appears under the window. From there a test clicks buttons found by object name
 * and polls with waitUntil, because loading, printing and saving may finish after the click
 * returns. Downloads go to a temporary folder set before each test and reset after it. The last
 * tests delete widgets while a preview is open or focused, to pin down the order of teardown.
 */
#include "core/media/app_pdf_preview_page.h"

#include "core/media/pdf_document.h"
#include "core/media/pdf_test_helpers.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/app_file_saver_io.h"
#include "core/utils/web_pdf_external_preview_stub.h"
#include "support/fake_plugins.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPdfView>
#include <QTest>
#include <QToolButton>

namespace {

// Breaks stand between the paragraphs and not after the last one, so two breaks give the three
// pages that the tests count.
QByteArray threePages() {
    PdfDocument doc;
    doc.add(PdfParagraph::text(QStringLiteral("Bulletin 1")));
    doc.add(PdfPageBreak{});
    doc.add(PdfParagraph::text(QStringLiteral("Bulletin 2")));
    doc.add(PdfPageBreak{});
    doc.add(PdfParagraph::text(QStringLiteral("Bulletin 3")));
    return doc.build();
}

// Members are destroyed in reverse order of declaration, so m_task goes before window, while the
// parent of any dialog still open exists.
class AppPdfPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1000, 700);
        window.show();
        downloads = TestSupport::tempDir();
        AppFileSaverIo::setDownloadsFolderForTests(downloads);
    }
    // The folder is set through a static function, so without this reset it would stay in force
    // for later tests in the same process.
    void TearDown() override { AppFileSaverIo::setDownloadsFolderForTests(std::nullopt); }

    // Starts the preview without awaiting its end, then polls until the dialog exists. The result
    // is null if it never appears, which is why callers assert on it before going on.
    AppPdfPreviewDialog* openDialog(const QByteArray& bytes, PdfPageFormat format = PdfPageFormat::a4()) {
        // show() finishes only when the preview closes, so its task is kept in the fixture instead
        // of being awaited here. The close button test reads it to see that the wait has ended.
        m_task.emplace(AppPdfPreviewDialog::show(&window, QStringLiteral("bulletins.pdf"), bytes,
                                                 QStringLiteral("Bulletins de la 6e A"), format));
        AppPdfPreviewDialog* dialog = nullptr;
        // The predicate stores what it finds on each poll; after a timeout, dialog is simply still
        // null.
        TestSupport::waitUntil([&] { return (dialog = window.findChild<AppPdfPreviewDialog*>()) != nullptr; });
        return dialog;
    }
    // Searches all descendants of the given type. The name must match the object name set by the
    // preview, as callers use the result directly.
    template <typename T>
    static T* child(QWidget* parent, const char* name) {
        return parent->findChild<T*>(QLatin1String(name));
    }

    QWidget window;
    QString downloads;
    // Stays empty in tests that open a preview by another route than openDialog().
    std::optional<QCoro::Task<>> m_task;
};

}  // namespace

TEST_F(AppPdfPreviewTest, OpenOnBytes_ShowsEveryPage) {
    AppPdfPreviewDialog* dialog = openDialog(threePages());
    ASSERT_TRUE(dialog);

    // The page count means something only after loading has ended, so Ready is awaited before it
    // is read.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->document()->status() == QPdfDocument::Status::Ready; }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->view()->document()->pageCount(), 3);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return dialog->view()->isVisible(); }));
    EXPECT_EQ(child<QLabel>(dialog, "pdfPreviewTitle")->text(), QStringLiteral("Bulletins de la 6e A"));
    EXPECT_EQ(child<QToolButton>(dialog, "pdfPreviewPrintButton")->toolTip(), QStringLiteral("Imprimer"));
    EXPECT_EQ(child<QToolButton>(dialog, "pdfPreviewDownloadButton")->toolTip(), QStringLiteral("Télécharger"));
    EXPECT_EQ(child<QToolButton>(dialog, "pdfPreviewCloseButton")->toolTip(), QStringLiteral("Fermer"));
    // the app's icons, not text glyphs that depend on the desktop's icon theme
    for (const char* name : {"pdfPreviewPrintButton", "pdfPreviewDownloadButton", "pdfPreviewCloseButton"}) {
        EXPECT_FALSE(child<QToolButton>(dialog, name)->icon().isNull()) << name;
        EXPECT_TRUE(child<QToolButton>(dialog, name)->text().isEmpty()) << name;
    }
}

TEST_F(AppPdfPreviewTest, CloseButton_ClosesAndEndsTheWait) {
    AppPdfPreviewDialog* dialog = openDialog(threePages());
    ASSERT_TRUE(dialog);

    // The click does not wait for the document to be Ready, so closing may not depend on loading
    // having finished.
    QTest::mouseClick(child<QToolButton>(dialog, "pdfPreviewCloseButton"), Qt::LeftButton);

    // The task becomes ready when show() returns to its caller, which proves more than a hidden
    // window would.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return m_task->isReady(); }));
}

TEST_F(AppPdfPreviewTest, PrintButton_SendsTheBytesToThePrintService) {
    // Built once and kept, so that the comparison below is with the very bytes handed over and
    // does not rely on two builds being identical.
    const QByteArray bytes = threePages();
    AppPdfPreviewDialog* dialog = openDialog(bytes);
    ASSERT_TRUE(dialog);

    QTest::mouseClick(child<QToolButton>(dialog, "pdfPreviewPrintButton"), Qt::LeftButton);

    ASSERT_TRUE(TestSupport::waitUntil([] { return !FakePlugins::get().printing.printed.isEmpty(); }));
    // Comparing whole lists also checks the count: one click, one job.
    EXPECT_EQ(FakePlugins::get().printing.printed, QList<QByteArray>{bytes});
    EXPECT_EQ(FakePlugins::get().printing.jobNames, QStringList{QStringLiteral("bulletins.pdf")});
}

TEST_F(AppPdfPreviewTest, DownloadButton_SavesIntoDownloadsAndSaysWhere) {
    const QByteArray bytes = threePages();
    AppPdfPreviewDialog* dialog = openDialog(bytes);
    ASSERT_TRUE(dialog);

    QTest::mouseClick(child<QToolButton>(dialog, "pdfPreviewDownloadButton"), Qt::LeftButton);

    const QString path = QDir(downloads).absoluteFilePath(QStringLiteral("bulletins.pdf"));
    // The message is looked up from the dialog, not from the window that opened it. Waiting for it
    // first lets the file check below do without a wait of its own.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return SnackBar::current(dialog) != nullptr; }));
    EXPECT_EQ(SnackBar::current(dialog)->text(), QStringLiteral("PDF téléchargé : ") + path);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(AppPdfPreviewTest, DamagedBytes_ShowsAnErrorInsteadOfPages) {
    // Unreadable bytes still open a dialog; the failure shows inside it, in the error label.
    AppPdfPreviewDialog* dialog = openDialog("pas un PDF");
    ASSERT_TRUE(dialog);

    EXPECT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>(dialog, "pdfPreviewError")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(dialog, "pdfPreviewError")->text(), QStringLiteral("Impossible d'afficher ce PDF."));
}

TEST_F(AppPdfPreviewTest, PreferredSize_ReceiptNarrowA4Wider) {
    struct Case {
        PdfPageFormat format;
        QSize screen;
        QSize expected;
    };
    // On the large screen the fixed sizes apply. On small ones the expected sizes work out to 92 %
    // of the width, with 90 % of the height for a receipt and 88 % for A4: 300x500 gives 276x450,
    // 500x700 gives 460x616. An 80 mm page is about 227 pt wide and a 100 mm one about 283 pt, so
    // the limit for a receipt lies between them.
    const Case cases[] = {
        {PdfPageFormat::millimetres(80, 300, 4), {1920, 1080}, {340, 640}},
        {PdfPageFormat::millimetres(80, 300, 4), {300, 500}, {276, 450}},
        {PdfPageFormat::a4(), {1920, 1080}, {520, 760}},
        {PdfPageFormat::a4(), {500, 700}, {460, 616}},
        {PdfPageFormat::millimetres(100, 150, 4), {1920, 1080}, {520, 760}},  // 10 cm is not a receipt
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppPdfPreviewDialog::preferredSize(c.format, c.screen), c.expected) << c.format.width();
}

TEST_F(AppPdfPreviewTest, ExternalPreview_TitledStudentGrades) {
    // No title is passed here, so the one checked below comes from the function itself, while the
    // file name is the caller's.
    auto task = showExternalPdfPreview(&window, QStringLiteral("notes.pdf"), PdfPageFormat::a4(), threePages());
    AppPdfPreviewDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (dialog = window.findChild<AppPdfPreviewDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->title(), QStringLiteral("Notes de l'élève"));
    EXPECT_EQ(dialog->fileName(), QStringLiteral("notes.pdf"));
    // Ends the dialog without its close button; the awaiting task must finish this way too.
    dialog->reject();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return task.isReady(); }));
}

TEST_F(AppPdfPreviewTest, Preparing_ShownUntilHiddenAndEscapeDoesNotCloseIt) {
    auto task = AppPdfPreviewDialog::showPreparing(&window);
    // Unlike the preview's task, this one ends while the box is still on screen, so a caller can
    // await it and then get on with the work.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return task.isReady(); }));
    auto* box = window.findChild<QDialog*>(QStringLiteral("pdfPreparingDialog"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(child<QLabel>(box, "pdfPreparingTitle")->text(), QStringLiteral("Préparation du reçu…"));
    EXPECT_EQ(child<QLabel>(box, "pdfPreparingHint")->text(), QStringLiteral("Veuillez patienter"));

    // A plain QDialog is rejected by Escape, so the box has to override that to stay visible.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->isVisible());

    QPointer<QDialog> guard(box);
    AppPdfPreviewDialog::hidePreparing(&window);
    EXPECT_FALSE(box->isVisible());
    // The box is hidden at once but deleted later. Posting the pending deletions by hand lets the
    // guard be checked without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    AppPdfPreviewDialog::hidePreparing(&window);  // nothing left to close: nothing happens
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AppPdfPreviewTest, Preparing_ShowsTheCallersText) {
    auto task = AppPdfPreviewDialog::showPreparing(&window, QStringLiteral("Préparation du bulletin…"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return task.isReady(); }));
    auto* box = window.findChild<QDialog*>(QStringLiteral("pdfPreparingDialog"));
    ASSERT_TRUE(box);
    EXPECT_EQ(child<QLabel>(box, "pdfPreparingTitle")->text(), QStringLiteral("Préparation du bulletin…"));
    // Only the title follows the caller's text; the hint stays the same as in the default box.
    EXPECT_EQ(child<QLabel>(box, "pdfPreparingHint")->text(), QStringLiteral("Veuillez patienter"));
    AppPdfPreviewDialog::hidePreparing(&window);
}

TEST_F(AppPdfPreviewTest, PreviewPage_ShowsPagesWithItsActions) {
    AppPdfPreviewPage page(QStringLiteral("Bulletins"), QStringLiteral("bulletins.pdf"), threePages());
    page.resize(800, 600);
    page.show();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return page.document()->status() == QPdfDocument::Status::Ready; }));
    EXPECT_EQ(page.view()->document()->pageCount(), 3);
    // The page reuses the dialog's object name for this button but gives it another tooltip.
    EXPECT_EQ(child<QToolButton>(&page, "pdfPreviewPrintButton")->toolTip(), QStringLiteral("Imprimer / Partager"));
    QTest::mouseClick(child<QToolButton>(&page, "pdfPreviewPrintButton"), Qt::LeftButton);
    EXPECT_TRUE(TestSupport::waitUntil([] { return FakePlugins::get().printing.printed.size() == 1; }));
}

// A page awaiting the preview resumes once its window is gone, never inside the window's
// destructor where its guard still pointed at the dying page.
TEST_F(AppPdfPreviewTest, Show_WindowDeletedWhileOpen_CallerResumesOnceItIsGone) {
    // On the heap because the test itself deletes it while the preview is open.
    auto* page = new QWidget;
    page->show();
    // Empty while the coroutine is suspended, then true or false for whether the page still
    // existed when it resumed.
    std::optional<bool> pageAliveOnResume;
    // Everything comes in as a parameter, since parameters are copied into the coroutine's frame.
    // Captures would live in the temporary lambda, which is gone after this statement while the
    // coroutine still waits.
    auto task = [](QWidget* owner, QByteArray bytes, std::optional<bool>* out) -> QCoro::Task<> {
        QPointer<QWidget> self(owner);
        const QString fileName = QStringLiteral("bulletins.pdf");
        const QString title = QStringLiteral("Bulletins");
        const PdfPageFormat format = PdfPageFormat::a4();
        co_await AppPdfPreviewDialog::show(owner, fileName, bytes, title, format);
        *out = !self.isNull();
    }(page, threePages(), &pageAliveOnResume);
    // Once the dialog exists the coroutine is suspended in show(), which is the state the deletion
    // has to hit.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<AppPdfPreviewDialog*>() != nullptr; }));

    delete page;

    ASSERT_TRUE(TestSupport::waitUntil([&] { return pageAliveOnResume.has_value(); }));
    EXPECT_FALSE(*pageAliveOnResume);
}

// A focused viewport still sends focus events while the view is torn down around it; the pane's
// filter must not call into the half-destroyed view then (UBSan reports that call).
TEST_F(AppPdfPreviewTest, PreviewPage_DeletedWithFocusedView_FilterLeavesTheDyingViewAlone) {
    auto* page = new AppPdfPreviewPage(QStringLiteral("Bulletins"), QStringLiteral("bulletins.pdf"), threePages(),
                                       PdfPageFormat::a4(), &window);
    page->resize(800, 600);
    page->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->document()->status() == QPdfDocument::Status::Ready; }));
    window.activateWindow();
    // A widget gets keyboard focus only in the active window, so activation must be complete
    // before setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QPointer<QWidget> viewport = page->view()->viewport();
    viewport->setFocusPolicy(Qt::StrongFocus);
    viewport->setFocus();
    // Without real focus the teardown would send no focus event, and the test would pass without
    // reaching the filter.
    ASSERT_TRUE(viewport->hasFocus());

    delete page;

    // Shows only that the viewport went with the page; a call into the dying view would surface as
    // a sanitizer report or a crash during the delete.
    EXPECT_TRUE(viewport.isNull());
}
