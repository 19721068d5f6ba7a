/*
 * Loads the PDF font faces from the app's resources or from a test folder, and checks the outcome
 * when they are missing. The fixture collects log lines and restores the normal font source after
 * each test, because both the log sink and the fonts are shared state. Each test therefore starts
 * with its own reset, which picks the folder to read from.
 */
#include "core/utils/pdf_fonts.h"

#include "core/media/pdf_document.h"
#include "core/media/pdf_test_helpers.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "core/utils/quill_pdf.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>

namespace {

class PdfFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so it must be removed in TearDown before the fixture is
        // destroyed.
        Log::setSink([this](Log::Level, const QString& line) { logs << line; });
    }
    void TearDown() override {
        Log::setSink({});
        PdfFonts::resetForTests();  // back to the app's resources for the other tests
    }
    QStringList logs;
};

// Returns the message of the error a task ends with. An empty string means that it succeeded,
// which the tests below rely on.
template <typename T>
std::string errorOf(QCoro::Task<T>&& task) {
    return awaitError(std::move(task));
}

}  // namespace

TEST_F(PdfFontsTest, FacesFromAssets_NotoSansWithTheirStyles) {
    PdfFonts::resetForTests();

    const QFont regular = TestSupport::await(PdfFonts::regular());
    const QFont bold = TestSupport::await(PdfFonts::bold());
    const QFont boldItalic = TestSupport::await(PdfFonts::boldItalic());

    // QFontInfo describes the font Qt really matched, whereas QFont only repeats what was
    // requested. A silent substitute family would show up here.
    EXPECT_EQ(QFontInfo(regular).family(), QStringLiteral("Noto Sans"));
    EXPECT_FALSE(QFontInfo(regular).bold());
    EXPECT_TRUE(QFontInfo(bold).bold());
    EXPECT_TRUE(QFontInfo(boldItalic).bold());
    EXPECT_TRUE(QFontInfo(boldItalic).italic());
    EXPECT_NO_THROW(TestSupport::await(PdfFonts::warm()));
    EXPECT_TRUE(logs.isEmpty());
    // Nothing is cached in the preferences: the faces always come from the app's resources.
    EXPECT_FALSE(Preferences::instance().contains(QStringLiteral("pdf_font_noto_regular_v1")));
    EXPECT_FALSE(Preferences::instance().contains(QStringLiteral("pdf_font_noto_bold_v1")));
}

TEST_F(PdfFontsTest, MissingAsset_LogsAndFailsWithFrenchMessage) {
    // The fresh folder holds no assets/fonts, so the face cannot be found there.
    PdfFonts::resetForTests(TestSupport::tempDir());

    const std::string error = errorOf(PdfFonts::regular());

    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // message is left free.
    EXPECT_EQ(error.rfind(
                  "Impossible de charger une police Unicode pour le PDF. Ajoutez assets/fonts/NotoSans-Regular.ttf", 0),
              0u)
        << error;
    // Exactly one line is expected, and the count is asserted first because logs[0] is read next.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("PdfFonts: asset assets/fonts/NotoSans-Regular.ttf introuvable: ")))
        << logs[0].toStdString();
    // Every document that needs the fonts fails with that message.
    PdfDocument doc;
    doc.add(PdfParagraph::text(QStringLiteral("x")));
    EXPECT_THROW(doc.build(), std::runtime_error);
    EXPECT_FALSE(errorOf(QuillPdf::buildContent(QStringLiteral("x"))).empty());
}

TEST_F(PdfFontsTest, WarmFailed_StaysFailedWhileDirectCallsRetry) {
    const QString root = TestSupport::tempDir();
    PdfFonts::resetForTests(root);
    EXPECT_FALSE(errorOf(PdfFonts::warm()).empty());

    // The faces appear (the folder is filled): a direct call loads them, warm keeps its outcome.
    QDir().mkpath(root + QStringLiteral("/assets/fonts"));
    // Only these two faces are copied, and only these two are asked for directly below. The folder
    // has to exist first, since QFile::copy does not create it.
    for (const auto face : {PdfFonts::Face::regular, PdfFonts::Face::bold})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(":/") + PdfFonts::assetPath(face), root + u'/' + PdfFonts::assetPath(face)));

    EXPECT_EQ(errorOf(PdfFonts::regular()), "");
    EXPECT_EQ(errorOf(PdfFonts::bold()), "");
    // The first outcome of warm is remembered, so filling the folder does not change it. The
    // direct calls above did succeed, because they try the load again.
    EXPECT_FALSE(errorOf(PdfFonts::warm()).empty());
}
