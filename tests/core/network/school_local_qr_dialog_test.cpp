/*
 * Opens the school QR dialog over a real window and checks it from the outside: the code is
 * decoded back from the displayed picture, buttons are clicked, and copies and print jobs are read
 * from fake plugins. Child widgets are found by object name, so renaming one in the dialog breaks
 * these tests. Closing a dialog only schedules its deletion, so the tests flush deferred deletes
 * before they look for it again or open another. The drawing of the code and the printed sheet are
 * also tested without a window, through static functions.
 */
#include "core/network/school_local_qr_dialog.h"

#include "core/media/pdf_test_helpers.h"
#include "core/media/qr_code_reader.h"
#include "core/navigation/snack_bar.h"
#include "core/network/school_local_qr_payload.h"
#include "support/fake_plugins.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>

namespace {

// It ends in /api/v1, so a payload without a web address still gets a launch URL, on /app of the
// same host and port.
const QString kApi = QStringLiteral("http://192.168.1.10:8000/api/v1");

class SchoolLocalQrDialogTest : public ::testing::Test {
protected:
    // The window has to be shown for the dialog to become visible and get a layout. At 900 pixels
    // the buttons fit in one row.
    void SetUp() override {
        window.resize(900, 700);
        window.show();
    }
    // A test may end with its dialog still open. Rejecting it lets the waiting task finish, and
    // the flush deletes the dialog now, since no event loop runs here to do it later.
    void TearDown() override {
        if (auto* d = dialog()) d->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Looked up anew at each call, so it gives null once the dialog is deleted instead of a
    // dangling pointer.
    SchoolLocalQrDialog* dialog() const { return window.findChild<SchoolLocalQrDialog*>(); }

    // Opens the dialog and leaves it open (the task ends when it closes).
    void open(const QString& api, std::optional<QString> id, std::optional<QString> name, std::optional<QString> web) {
        m_task.emplace(showSchoolLocalQrDialog(&window, api, id, name, web));
    }

    // The text of the code the dialog shows, read back from its picture.
    QString shownCode() {
        auto* image = dialog()->findChild<QLabel*>(QStringLiteral("schoolQrImage"));
        // The bracketed texts can't equal a real code, so a failed comparison tells a missing
        // picture from an unreadable one.
        if (!image) return QStringLiteral("(aucun code)");
        const QStringList texts = QrCodeReader::decode(image->pixmap().toImage());
        return texts.value(0, QStringLiteral("(illisible)"));
    }

    QString snack(QWidget* anchor) {
        QLabel* label = SnackBar::current(anchor);
        return label ? label->text() : QString();
    }

    QWidget window;
    // Declared after the window, so it is destroyed first. Opening another dialog replaces the
    // task, which is why the former dialog is closed before that.
    std::optional<QCoro::Task<>> m_task;
};

}  // namespace

TEST(SchoolLocalQrImage, DrawnCode_ReadBackByTheScanner) {
    // One text of each form: the first API address ends in /api/v1 and gives a launch URL, the
    // second ends in /api and gives JSON.
    const QString texts[] = {
        SchoolLocalQrPayload{kApi, {}, QStringLiteral("7"), QStringLiteral("Lycée du Lac")}.encodeForQr(),
        SchoolLocalQrPayload{QStringLiteral("https://ecole.lan/api"), {}, {}, QStringLiteral("École")}.encodeForQr(),
    };
    for (const QString& text : texts) {
        for (const bool low : {true, false}) {
            const QImage code = SchoolLocalQrDialog::qrImage(text, 240, 10, low);
            ASSERT_FALSE(code.isNull());
            EXPECT_EQ(QrCodeReader::decode(code), QStringList{text});
            // As a camera sees it: smaller, on a grey background, turned a quarter.
            QImage frame(640, 480, QImage::Format_RGB32);
            frame.fill(QColor(90, 90, 90));
            // The painter is a temporary that ends with this statement, so painting is over before
            // the frame is decoded.
            QPainter(&frame).drawImage(QRect(200, 120, 220, 220), code.transformed(QTransform().rotate(90)));
            EXPECT_EQ(QrCodeReader::decode(frame), QStringList{text});
        }
    }
    // A null image and an image without a code both give an empty list, not an error.
    EXPECT_TRUE(QrCodeReader::decode(QImage()).isEmpty());
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(QrCodeReader::decode(blank).isEmpty());
}

// The id, the name and the web address are all given, and still can't replace the API address.
// With no dialog to carry it, the message appears on the window.
TEST_F(SchoolLocalQrDialogTest, BlankApiAddress_MessageAndNoDialog) {
    open(QStringLiteral("   "), QStringLiteral("7"), QStringLiteral("Lycée"),
         QStringLiteral("http://192.168.1.10/app"));

    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(snack(&window), QStringLiteral("Configuration école requise."));
}

TEST_F(SchoolLocalQrDialogTest, CodeForm_FollowsTheAddresses) {
    struct Case {
        const char* name;
        std::optional<QString> web;
        QString api;
        QString expected;
    } cases[] = {
        {"web URL: launch URL on it", QStringLiteral("http://192.168.1.10/portail"), kApi,
         SchoolLocalQrPayload{kApi, QStringLiteral("http://192.168.1.10/portail"), "7", "Lycée"}.encodeForQr()},
        {"API on /api/v1: launch URL on /app", std::nullopt, kApi,
         QStringLiteral("http://192.168.1.10:8000/app?local_api=http%3A%2F%2F192.168.1.10%3A8000%2Fapi%2Fv1"
                        "&local_mode=1&school_id=7&school_name=Lyc%C3%A9e")},
        {"other API: JSON", std::nullopt, QStringLiteral("http://192.168.1.10:8000"),
         QStringLiteral(
             R"({"v":1,"type":"veltraschool_local","api":"http://192.168.1.10:8000","school_id":"7","school_name":"Lycée"})")},
    };
    // The cases share one window, so each dialog must be deleted before the next one opens, or the
    // lookup could return the old one.
    for (const auto& c : cases) {
        open(c.api, QStringLiteral("7"), QStringLiteral("Lycée"), c.web);
        ASSERT_TRUE(dialog()) << c.name;
        EXPECT_EQ(dialog()->qrText(), c.expected) << c.name;
        // The text the dialog holds and the picture it draws are checked apart, since either could
        // be wrong alone.
        EXPECT_EQ(shownCode(), c.expected) << c.name;
        auto* name = dialog()->findChild<QLabel*>(QStringLiteral("schoolQrName"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), QStringLiteral("Lycée"));

        QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("closeQrButton")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dialog(), nullptr) << c.name;
    }
}

TEST_F(SchoolLocalQrDialogTest, Copy_PutsExactlyTheCodeTextOnClipboard) {
    open(kApi, QStringLiteral("7"), QStringLiteral("Lycée"), std::nullopt);
    ASSERT_TRUE(dialog());

    QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("copyQrButton")), Qt::LeftButton);

    // Comparing the whole list also shows that one click copies once.
    EXPECT_EQ(FakePlugins::get().sharing.copied, QStringList{dialog()->qrText()});
    EXPECT_EQ(snack(dialog()), QStringLiteral("Données QR copiées"));
}

// A name made of blanks counts as no name: the label is left out, the file name falls back to
// "ecole", and the sheet bears no text but "Scan me".
TEST_F(SchoolLocalQrDialogTest, EmptyName_NoNameLineAndJobNamedEcole) {
    open(kApi, std::nullopt, QStringLiteral("  "), std::nullopt);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("schoolQrName")), nullptr);

    QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("printQrButton")), Qt::LeftButton);

    auto& printing = FakePlugins::get().printing;
    // The click returns before the sheet is built and handed to the printer, so the job has to be
    // waited for.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !printing.printed.isEmpty(); }));
    EXPECT_EQ(printing.jobNames, QStringList{QStringLiteral("qr-local-ecole.pdf")});
    LoadedPdf pdf(printing.printed.first());
    ASSERT_TRUE(pdf.isValid());
    EXPECT_EQ(pdf.text(0).simplified(), QStringLiteral("Scan me"));
}

TEST_F(SchoolLocalQrDialogTest, TextTooLongForQr_MessageAndNothingPrinted) {
    // The name goes into the launch URL percent-encoded, six characters for each é (%C3%A9). That
    // makes 18000 characters, while the largest QR code holds 2953 bytes.
    open(kApi, QStringLiteral("7"), QString(3000, u'é'), std::nullopt);
    ASSERT_TRUE(dialog());
    auto* error = dialog()->findChild<QLabel*>(QStringLiteral("schoolQrError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), QStringLiteral("Impossible d'afficher le QR."));
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("schoolQrImage")), nullptr);

    // Called directly and awaited to its end, so the empty print list below can't just mean that
    // the job is still on its way. It must also end without throwing.
    TestSupport::await(SchoolLocalQrDialog::printSheet(dialog(), dialog()->qrText(), QStringLiteral("Lycée")));

    EXPECT_TRUE(FakePlugins::get().printing.printed.isEmpty());
}

TEST_F(SchoolLocalQrDialogTest, PressOnScrim_Closes_PressOnCard_DoesNot) {
    open(kApi, {}, QStringLiteral("Lycée"), {});
    ASSERT_TRUE(dialog());
    auto* card = dialog()->findChild<QFrame*>(QStringLiteral("schoolQrCard"));
    ASSERT_TRUE(card);
    EXPECT_LE(card->width(), SchoolLocalQrDialog::kMaxWidth);

    // The click is delivered to the dialog itself and not to the child under the point, so the
    // position alone tells the card from the scrim.
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, card->geometry().center());
    // Rejecting would hide the dialog at once, so this needs no flush, unlike the check that it is
    // gone.
    EXPECT_TRUE(dialog()->isVisible());
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(SchoolLocalQrDialogTest, NarrowWindow_ButtonsStacked_WideWindow_InOneRow) {
    // One width on each side of 368, where the layout changes from a column to a row.
    for (const int width : {340, 900}) {
        window.resize(width, 700);
        open(kApi, {}, QStringLiteral("Lycée"), {});
        ASSERT_TRUE(dialog());
        // Positions and widths mean something only after the layout has run, which the exposed
        // window ensures.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog()));
        auto* copy = dialog()->findChild<QPushButton*>(QStringLiteral("copyQrButton"));
        auto* print = dialog()->findChild<QPushButton*>(QStringLiteral("printQrButton"));
        auto* close = dialog()->findChild<QPushButton*>(QStringLiteral("closeQrButton"));
        if (width < 368) {
            EXPECT_LT(copy->y(), print->y());
            EXPECT_LT(print->y(), close->y());
            EXPECT_EQ(copy->width(), close->width());
        } else {
            EXPECT_EQ(copy->y(), close->y());
            EXPECT_LT(copy->x(), print->x());
            // Sharing a row between three buttons can leave an odd pixel, hence the tolerance of
            // 1.
            EXPECT_NEAR(copy->width(), print->width(), 1);
        }
        dialog()->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(SchoolLocalQrSheet, Pdf_A4WithTitleTextsAndReadableCode) {
    const QString text =
        SchoolLocalQrPayload{kApi, {}, QStringLiteral("7"), QStringLiteral("Lycée du Lac")}.encodeForQr();

    const QByteArray bytes = TestSupport::await(SchoolLocalQrDialog::buildSheet(text, QStringLiteral("Lycée du Lac")));

    LoadedPdf pdf(bytes);
    ASSERT_TRUE(pdf.isValid());
    ASSERT_EQ(pdf.pageCount(), 1);
    // A4 in points of 1/72 inch: 210 mm / 25.4 * 72 = 595.28, and 297 mm gives 841.89.
    EXPECT_NEAR(pdf.pageSize(0).width(), 595.28, 1);
    EXPECT_NEAR(pdf.pageSize(0).height(), 841.89, 1);
    EXPECT_EQ(pdf.document().metaData(QPdfDocument::MetaDataField::Title).toString(),
              QStringLiteral("QR local — Lycée du Lac"));
    const QString pageText = pdf.text(0);
    EXPECT_TRUE(pageText.contains(QStringLiteral("Scan me")));
    EXPECT_TRUE(pageText.contains(QStringLiteral("Lycée du Lac")));

    const QImage page = pdf.render(0, 1.5);
    EXPECT_EQ(QrCodeReader::decode(page), QStringList{text});
    // The code sits in the middle of the page, the content being centred both ways.
    int top = page.height(), bottom = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Finds the first and last rows holding a dark pixel, whether it belongs to the code
            // or to a text.
            if (qGray(page.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The middle of that span may be off by 3 % of the page height, 30 rows on a page of 1000. A
    // page with no dark pixel would keep the starting values and average to the middle too, but
    // the decoding above already fails on such a page.
    EXPECT_NEAR((top + bottom) / 2.0, page.height() / 2.0, page.height() * 0.03);
}
