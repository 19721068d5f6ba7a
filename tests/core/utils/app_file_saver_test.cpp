/*
 * Checks where a saved file ends up, under which name, and what the result reports. A save goes
 * first to a downloads folder inside a temporary directory; without a usable one it goes through
 * the save dialog, which a fake plugin answers from nextSavePath. The fakes also count dialog
 * calls and list the files revealed. A test therefore sets the folder and the dialog's answer
 * before it saves, and reads the fakes afterwards.
 */
#include "core/utils/app_file_saver.h"
#include "core/utils/app_file_saver_io.h"

#include "core/media/pdf_test_helpers.h"
#include "support/fake_plugins.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class AppFileSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = TestSupport::tempDir();
        // Only the path is set: the folder is not created here, so the first save has to make it.
        // The accents also put non-ASCII text in the path.
        downloads = root + QStringLiteral("/Téléchargements");
        AppFileSaverIo::setDownloadsFolderForTests(downloads);
    }
    // The override outlives the fixture, so it is lifted for the tests that follow.
    void TearDown() override { AppFileSaverIo::setDownloadsFolderForTests(std::nullopt); }

    AppFileSaveResult save(const QString& name, const QByteArray& bytes = "%PDF-1.4 test") {
        return TestSupport::await(
            AppFileSaver::saveBytes(nullptr, {QStringLiteral("pdf")}, bytes, QStringLiteral("Enregistrer"), name));
    }
    // A file that cannot be opened reads as empty, which fails a comparison with the expected
    // bytes.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString root;
    QString downloads;
};

}  // namespace

TEST_F(AppFileSaverTest, SameNameThreeTimes_NumberedCopiesNothingReplaced) {
    const auto first = save(QStringLiteral("Reçu 0042.pdf"), "un");
    const auto second = save(QStringLiteral("Reçu 0042.pdf"), "deux");
    const auto third = save(QStringLiteral("Reçu 0042.pdf"), "trois");

    for (const auto& r : {first, second, third}) EXPECT_EQ(r.outcome, AppFileSaveOutcome::saved);
    EXPECT_EQ(first.path, QDir(downloads).absoluteFilePath(QStringLiteral("Reçu 0042.pdf")));
    EXPECT_EQ(second.path, QDir(downloads).absoluteFilePath(QStringLiteral("Reçu 0042_1.pdf")));
    EXPECT_EQ(third.path, QDir(downloads).absoluteFilePath(QStringLiteral("Reçu 0042_2.pdf")));
    EXPECT_EQ(read(*first.path), "un");
    EXPECT_EQ(read(*second.path), "deux");
    EXPECT_EQ(read(*third.path), "trois");
    // Each saved file is shown in the file manager.
    EXPECT_EQ(FakePlugins::get().sharing.revealed, (QStringList{*first.path, *second.path, *third.path}));
    // Zero calls show that a taken name is settled by numbering, not by asking the user.
    EXPECT_EQ(FakePlugins::get().fileSelection.calls, 0);
}

// A name at the 255-byte limit of the file system: its numbered copy shortens the name, not the
// number, and stays within the limit ("é" is two bytes: the cut never halves it).
TEST_F(AppFileSaverTest, NameAtTheLengthLimitSavedTwice_CopyStaysWithinTheLimit) {
    const QString name = QString(125, QChar(u'é')) + QStringLiteral("x.pdf");  // 250 + 1 + 4 bytes
    ASSERT_EQ(name.toUtf8().size(), 255);
    const auto first = save(name, "un");
    const auto second = save(name, "deux");

    ASSERT_EQ(first.outcome, AppFileSaveOutcome::saved);
    ASSERT_EQ(second.outcome, AppFileSaveOutcome::saved);
    const QString copy = QFileInfo(*second.path).fileName();
    EXPECT_LE(copy.toUtf8().size(), 255);
    // Beside "_1" and ".pdf" the stem may take 255 - 2 - 4 = 249 bytes. That drops the x and would
    // leave half of the 125th é, which goes too: 124 é are 248 bytes, so the copy's name has 254.
    EXPECT_EQ(copy, QString(124, QChar(u'é')) + QStringLiteral("_1.pdf"));
    EXPECT_EQ(read(*first.path), "un");
    EXPECT_EQ(read(*second.path), "deux");
}

TEST_F(AppFileSaverTest, UnsafeNames_WrittenInsideTheDownloadsFolder) {
    // Parent steps, a separator inside the name, a reserved Windows device name and a name made
    // only of dots.
    for (const QString& name : {QStringLiteral("../x.pdf"), QStringLiteral("../../etc/passwd"), QStringLiteral("a/b"),
                                QStringLiteral("con"), QStringLiteral("..")}) {
        const auto result = save(name);
        ASSERT_TRUE(result.path) << name.toStdString();
        EXPECT_EQ(QFileInfo(*result.path).absolutePath(), QDir(downloads).absolutePath()) << name.toStdString();
    }
    // Had the parent step been followed, the file would be in root, beside the downloads folder.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/x.pdf")));
    EXPECT_TRUE(QFileInfo::exists(downloads + QStringLiteral("/_x.pdf")));
    EXPECT_TRUE(QFileInfo::exists(downloads + QStringLiteral("/_con")));
}

TEST_F(AppFileSaverTest, NoDownloadsFolder_SavesThroughTheDialogWithExtension) {
    AppFileSaverIo::setDownloadsFolderForTests(QString());
    const QString chosen = root + QStringLiteral("/choisi/bulletin");
    FakePlugins::get().fileSelection.nextSavePath = chosen;

    const auto result = save(QStringLiteral("Bulletin.PDF"), "octets");

    EXPECT_EQ(FakePlugins::get().fileSelection.calls, 1);
    EXPECT_EQ(result.outcome, AppFileSaveOutcome::saved);
    // The dialog's path has no extension, so it takes the suggested name's, upper case included.
    EXPECT_EQ(result.path, chosen + QStringLiteral(".PDF"));
    EXPECT_EQ(read(*result.path), "octets");
    EXPECT_EQ(FakePlugins::get().sharing.revealed, QStringList{*result.path});
}

TEST_F(AppFileSaverTest, DownloadsFolderNotWritable_FallsBackToDialog) {
    // A file where the folder should be: the folder cannot be created.
    QFile blocker(downloads);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakePlugins::get().fileSelection.nextSavePath = root + QStringLiteral("/ailleurs.pdf");

    const auto result = save(QStringLiteral("Liste.pdf"));

    EXPECT_EQ(result.outcome, AppFileSaveOutcome::saved);
    EXPECT_EQ(result.path, root + QStringLiteral("/ailleurs.pdf"));
}

TEST_F(AppFileSaverTest, DialogCancelled_Cancelled) {
    AppFileSaverIo::setDownloadsFolderForTests(QString());
    FakePlugins::get().fileSelection.nextSavePath = std::nullopt;

    const auto result = save(QStringLiteral("Liste.pdf"));

    EXPECT_EQ(result.outcome, AppFileSaveOutcome::cancelled);
    EXPECT_FALSE(result.path);
    EXPECT_TRUE(FakePlugins::get().sharing.revealed.isEmpty());
}

TEST_F(AppFileSaverTest, ChosenFileCannotBeWritten_Throws) {
    AppFileSaverIo::setDownloadsFolderForTests(QString());
    const QString blocker = root + QStringLiteral("/fichier");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A path below a plain file cannot be created. No other place is tried after the dialog's
    // choice, so the failure is thrown rather than reported as an outcome.
    FakePlugins::get().fileSelection.nextSavePath = blocker + QStringLiteral("/dessous.pdf");

    const std::string error = awaitError(AppFileSaver::saveBytes(
        nullptr, {QStringLiteral("pdf")}, "x", QStringLiteral("Enregistrer"), QStringLiteral("Liste.pdf")));
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(error.rfind("Impossible d'écrire le fichier ", 0), 0u) << error;
}

TEST(AppFileSaverIo, EnsureExtension_AddsTheSuggestedOneWhenDifferent) {
    EXPECT_EQ(AppFileSaverIo::ensureExtension("/d/a", "x.pdf"), "/d/a.pdf");
    // The comparison ignores case, so no second extension is added.
    EXPECT_EQ(AppFileSaverIo::ensureExtension("/d/a.PDF", "x.pdf"), "/d/a.PDF");
    // A different extension is kept and the suggested one appended, not put in its place.
    EXPECT_EQ(AppFileSaverIo::ensureExtension("/d/a.txt", "x.pdf"), "/d/a.txt.pdf");
    // A suggestion without an extension leaves the path as it is.
    EXPECT_EQ(AppFileSaverIo::ensureExtension("/d/a.txt", "sans-extension"), "/d/a.txt");
}
