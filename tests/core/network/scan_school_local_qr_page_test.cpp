/*
 * Exercises the page that joins a school's local server, from pasted text or a camera frame to the
 * result its caller receives. The fixture opens the page through a coroutine that stores the
 * result and then sets a flag, so tests can act on the page and watch for its end. A usable code
 * leads to a confirmation; declining returns to scanning, while accepting probes the server and
 * closes the page with success or unreachable. Refused text leaves a hint and asks nothing. The
 * service and the probe origin are process-wide, so the fixture resets them.
 */
#include "core/network/scan_school_local_qr_page.h"

#include "core/media/qr_camera_module.h"
#include "core/navigation/navigator.h"
#include "core/network/api_base_url_service.h"
#include "core/network/school_local_join.h"
#include "core/network/school_local_qr_dialog.h"
#include "core/network/school_local_qr_payload.h"
#include "support/fake_api_server.h"
#include "support/silent_port.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoFrameFormat>

namespace {

const QString kSchoolApi = QStringLiteral("http://127.0.0.1:8000/api/v1");

class ScanSchoolLocalQrPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(QStringLiteral("https://api.veltraschool.example/api/v1"),
                                                    QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        stack.resize(480, 720);
        // The first page must be on the stack before the scan page opens, because it is the
        // context given to open() and the page the navigator returns to.
        navigator.push(home);
        stack.show();
        // A QCoro task starts at once and runs to its first suspension, so the scan page already
        // exists when the next line looks for it.
        task.emplace(run(home, &result, &done));
        page = stack.findChild<ScanSchoolLocalQrPage*>();
        ASSERT_TRUE(page);
    }
    // Order matters: an open question is rejected first, then a page still waiting is popped,
    // which ends open() and lets the coroutine write its result while the members it points to are
    // alive. Deferred deletions are then delivered explicitly, as no event loop is left running to
    // do it.
    void TearDown() override {
        SchoolLocalJoin::setProbeOriginForTests(std::nullopt);
        if (QDialog* dialog = confirmDialog()) dialog->reject();
        if (!done) navigator.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Takes pointers to fixture members, which must outlive the task. The result is written before
    // the flag, so once done is true the result can be read.
    static QCoro::Task<> run(QWidget* context, std::optional<SchoolLocalScanResult>* out, bool* done) {
        *out = co_await ScanSchoolLocalQrPage::open(context);
        *done = true;
    }

    void paste(const QString& text) {
        auto* input = page->findChild<QLineEdit*>(QStringLiteral("payloadInput"));
        input->setText(text);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("applyPayloadButton")), Qt::LeftButton);
    }
    // The page may already be gone, as in teardown after a finished scan, hence the null test.
    // Null otherwise means that no question is open.
    QDialog* confirmDialog() const {
        return page ? page->findChild<QDialog*>(QStringLiteral("confirmDialog")) : nullptr;
    }
    // True presses the join button, false the cancel one. ASSERT_TRUE leaves this helper alone
    // when no dialog is open; the calling test goes on with the failure recorded.
    void answer(bool join) {
        QDialog* dialog = confirmDialog();
        ASSERT_TRUE(dialog);
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(join ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton")),
            Qt::LeftButton);
    }
    // Gives an empty string for a missing label as well as a hidden one, so "no hint" has a single
    // value to compare with.
    QString visibleHint() const {
        auto* label = page->findChild<QLabel*>(QStringLiteral("scanPasteHint"));
        return label && label->isVisibleTo(page) ? label->text() : QString();
    }

    QStackedWidget stack;
    Navigator navigator{&stack};
    QWidget* home = new QWidget;
    // A QPointer turns null when the page is deleted, which is what lets confirmDialog() be called
    // after the page has closed.
    QPointer<ScanSchoolLocalQrPage> page;
    std::optional<SchoolLocalScanResult> result;
    bool done = false;
    // Declared last, so it is destroyed before the result and flag that the coroutine reaches
    // through pointers.
    std::optional<QCoro::Task<>> task;
};

// No data/qr_camera.so beside the program (the test main hands the linked-in one over again).
class ScanWithoutCameraModuleTest : public ScanSchoolLocalQrPageTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which opens the page: by the time that returns, the
        // page has already looked for its camera module.
        QrCameraModule::setBuiltIn(nullptr);
        ScanSchoolLocalQrPageTest::SetUp();
    }
};

}  // namespace

TEST_F(ScanWithoutCameraModuleTest, SaysWhyInFrenchAndStillTakesThePastedCode) {
    const QString reason = page->cameraError().value_or(QString());
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Lecture des QR codes indisponible : le module ")))
        << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("data/qr_camera.so"))) << reason.toStdString();
    auto* error = page->findChild<QLabel*>(QStringLiteral("scanCameraError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisibleTo(page));
    EXPECT_EQ(error->text(), reason);

    paste(SchoolLocalQrPayload{kSchoolApi, {}, {}, QStringLiteral("Lycée")}.encodeForQr());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return confirmDialog() != nullptr; }));
    answer(false);
    // Declining keeps the page open even without a camera, so another code can still be pasted.
    EXPECT_FALSE(done);
}

TEST_F(ScanSchoolLocalQrPageTest, NoCamera_SaysSoAndOffersPasting) {
    EXPECT_EQ(page->cameraError(), QStringLiteral("Caméra indisponible sur cet appareil."));
    auto* error = page->findChild<QLabel*>(QStringLiteral("scanCameraError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisibleTo(page));
    EXPECT_EQ(error->text(), QStringLiteral("Caméra indisponible sur cet appareil."));
    EXPECT_TRUE(page->findChild<QLineEdit*>(QStringLiteral("payloadInput"))->isVisibleTo(page));
    // The aiming instructions give way to the error, while the paste field stays usable.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("scanInstructions"))->isVisibleTo(page));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("scanTitle"))->text(), QStringLiteral("Scanner le QR"));
}

TEST_F(ScanSchoolLocalQrPageTest, ShortOrUnknownOrRefusedText_KeepsScanningWithTheRightHint) {
    // Seven characters once the blanks are trimmed: too short to be judged, so no hint appears.
    // The 21 characters pasted next do get one. The short text goes first because the later pastes
    // leave a hint showing.
    paste(QStringLiteral(" 1234567 "));
    EXPECT_EQ(visibleHint(), QString());

    paste(QStringLiteral("bonjour tout le monde"));
    EXPECT_EQ(visibleHint(), QStringLiteral("QR non reconnu. Visez le QR Veltra SCHOOL de l'école."));

    // A readable code, but for a public address over plain http, so it gets the refusal hint and
    // not the "not recognised" one. The same host over https is accepted for confirmation in a
    // later test.
    paste(QStringLiteral(R"({"api":"http://8.8.8.8/api/v1","school_name":"Piège"})"));
    EXPECT_EQ(visibleHint(), ScanSchoolLocalQrPage::kRefusedAddress);
    EXPECT_EQ(confirmDialog(), nullptr);

    EXPECT_FALSE(done);
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
}

TEST_F(ScanSchoolLocalQrPageTest, AddressWithQueryOrFragment_RefusedWithoutAsking) {
    // The same rule through three forms: JSON, a bare address and a link carrying the address as a
    // parameter. In the last one the query shows only after percent-decoding, when %3Fa%3D1
    // becomes ?a=1, so the check must look at the decoded address.
    const QStringList codes = {
        QStringLiteral(R"({"api":"http://192.168.1.10:8000/api/v1?next=1","school_name":"Lycée"})"),
        QStringLiteral("http://192.168.1.10:8000/api/v1#x"),
        QStringLiteral("https://ecole.exemple.org/app?local_api=http%3A%2F%2F192.168.1.10%3A8000%2Fapi%2Fv1%3Fa%3D1"),
    };
    for (const QString& code : codes) {
        paste(code);
        EXPECT_EQ(visibleHint(), ScanSchoolLocalQrPage::kRefusedAddress) << code.toStdString();
        EXPECT_EQ(confirmDialog(), nullptr) << code.toStdString();
    }
    EXPECT_FALSE(done);
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
}

TEST_F(ScanSchoolLocalQrPageTest, Confirmation_NamesAPublicHostAsSuch) {
    struct Case {
        QString api;
        QString expected;
    };
    // The two https hosts are announced as public; the private 192.168 address is not, and its
    // port is shown with it.
    const Case cases[] = {
        {QStringLiteral("https://ecole.exemple.org/api/v1"),
         QStringLiteral("Ce QR code relie l'application au serveur public « ecole.exemple.org » de l'école « Lycée »")},
        {QStringLiteral("https://8.8.8.8/api/v1"), QStringLiteral("au serveur public « 8.8.8.8 » de l'école")},
        {QStringLiteral("http://192.168.1.10:8000/api/v1"),
         QStringLiteral("Ce QR code relie l'application au serveur « 192.168.1.10:8000 » de l'école « Lycée »")},
    };
    for (const auto& c : cases) {
        paste(SchoolLocalQrPayload{c.api, {}, {}, QStringLiteral("Lycée")}.encode());
        ASSERT_TRUE(confirmDialog()) << c.api.toStdString();
        QStringList texts;
        for (auto* l : confirmDialog()->findChildren<QLabel*>()) texts << l->text();
        const QString all = texts.join(u'\n');
        EXPECT_TRUE(all.contains(c.expected)) << all.toStdString();
        // Checks both directions: the word must be there for the https rows and must be absent for
        // the private one, which the expected text alone would not prove.
        EXPECT_EQ(all.contains(QStringLiteral("public")), c.api.startsWith(QLatin1String("https://")))
            << all.toStdString();
        answer(false);
        // the declined question is gone before the next code is pasted
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            // A closed dialog may still be a child of the page until its deferred deletion is
            // delivered. Left there, it could be found again and taken for the next code's
            // question.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return confirmDialog() == nullptr;
        }));
    }
}

TEST_F(ScanSchoolLocalQrPageTest, Payload_UserDeclines_NothingChangesAndScanningGoesOn) {
    paste(SchoolLocalQrPayload{kSchoolApi, {}, {}, QStringLiteral("Lycée <b>du Lac</b>")}.encodeForQr());

    ASSERT_TRUE(confirmDialog());
    const QStringList texts = [&] {
        QStringList out;
        for (auto* l : confirmDialog()->findChildren<QLabel*>()) out << l->text();
        return out;
    }();
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("« 127.0.0.1:8000 » de l'école « Lycée <b>du Lac</b> »")));
    // The school name comes from the scanned code. Plain text format makes its <b> tags appear as
    // typed, where a label guessing the format could render them as markup.
    for (auto* l : confirmDialog()->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);

    answer(false);

    EXPECT_FALSE(done);
    EXPECT_FALSE(page->isBusy());
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
}

TEST_F(ScanSchoolLocalQrPageTest, Payload_Confirmed_ServerAnswers_ClosesWithSuccessInLanMode) {
    FakeApiServer server;
    // This test registers no route, so the fake's default answer is enough for the probe to
    // succeed.
    SchoolLocalJoin::setProbeOriginForTests(server.origin());
    paste(SchoolLocalQrPayload{kSchoolApi, {}, QStringLiteral("u-7"), QStringLiteral("Lycée")}.encodeForQr());

    answer(true);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(result, SchoolLocalScanResult::success);
    EXPECT_TRUE(ApiBaseUrlService::instance().isLocalMode());
    // The address kept is the one in the code, not the fake server's origin: the override moves
    // the probe and nothing else.
    EXPECT_EQ(ApiBaseUrlService::instance().active(), kSchoolApi);
    EXPECT_EQ(navigator.top(), home);
}

TEST_F(ScanSchoolLocalQrPageTest, Payload_Confirmed_NoAnswer_ClosesUnreachableOnCloud) {
    SchoolLocalJoin::setProbeOriginForTests(QStringLiteral("http://127.0.0.1:%1").arg(SilentPort::closedPort()));
    paste(SchoolLocalQrPayload{kSchoolApi, {}, {}, {}}.encodeForQr());

    answer(true);
    // Checked straight after the click, before waiting for the probe's outcome, so the busy state
    // has to be set as soon as the user confirms. The close button is disabled meanwhile, which
    // keeps the page open until there is a result.
    EXPECT_TRUE(page->isBusy());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("scanBusyVeil"))->isVisibleTo(page));
    EXPECT_FALSE(page->findChild<QToolButton*>(QStringLiteral("closeButton"))->isEnabled());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(result, SchoolLocalScanResult::unreachable);
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
}

TEST_F(ScanSchoolLocalQrPageTest, CloseButton_Cancelled) {
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("closeButton")), Qt::LeftButton);

    // No wait here: the click itself has to close the page and resume the coroutine.
    ASSERT_TRUE(done);
    EXPECT_EQ(result, SchoolLocalScanResult::cancelled);
}

TEST_F(ScanSchoolLocalQrPageTest, PoppedByOtherMeans_NoResult) {
    navigator.pop();

    ASSERT_TRUE(done);
    // A pop from outside gives an empty result, distinct from cancelled, so a caller can tell that
    // the user did not press close.
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(ScanSchoolLocalQrPageTest, CameraFrameWithCode_AsksToJoinTheNamedServer) {
    const QString text = SchoolLocalQrPayload{kSchoolApi, {}, {}, QStringLiteral("Lycée")}.encodeForQr();
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(QColor(70, 70, 70));
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the pixels are read below.
    QPainter(&picture).drawImage(QPoint(200, 120), SchoolLocalQrDialog::qrImage(text, 240, 12, true));
    QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRA8888));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // Copied row by row because the frame may pad its lines: 640 pixels of 4 bytes make 2560
    // bytes, while bytesPerLine can be larger. Format_ARGB32 lies in memory as B, G, R, A on a
    // little-endian machine, which matches the frame's format.
    for (int y = 0; y < picture.height(); ++y) {
        memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(picture.width()) * 4);
    }
    // The write mapping must be released before the page maps the frame to read it.
    frame.unmap();

    page->processFrame(frame);

    // Waits because decoding need not finish within processFrame(); the question may come on a
    // later turn of the event loop.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return confirmDialog() != nullptr; }));
    answer(false);
    EXPECT_FALSE(done);
}
