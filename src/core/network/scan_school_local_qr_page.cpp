/*
 * Runs the path from camera picture to joined server. Frames come in through processFrame, go to a
 * worker thread in decode, and the first text found enters applyRaw, which the paste field calls
 * too; applyRaw parses it, asks the user, runs the join and ends in finish. Four flags shared by
 * these steps decide what may run: m_decoding allows one decode at a time, m_confirming covers the
 * open question, m_busy the join, and m_closed the end of the page. The widgets show this state
 * only through refresh, so a change to a flag, the hint or the camera error needs a refresh call
 * after it. The coroutines can outlive the page, which is why they hold a QPointer to it and test
 * it after a wait.
 */
#include "core/network/scan_school_local_qr_page.h"

#include "core/media/qr_camera_module.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/navigator.h"
#include "core/network/api_base_url_service.h"
#include "core/network/lan_network.h"
#include "core/network/school_local_join.h"
#include "core/network/school_local_qr_payload.h"
#include "core/theme/app_icons.h"
#include "core/utils/log.h"
#include "core/widgets/loading_indicator.h"

#include <qcoro/qcorofuture.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Shorter texts are dropped in applyRaw without a hint: 7 characters do nothing, 8 are parsed and
// may bring up kNotRecognised.
constexpr int kMinPayloadLength = 8;
// Side of the aiming square in widget pixels. It only guides the eye: processImage hands the whole
// picture to the decoder, so a code outside the square is read too.
constexpr int kAimSide = 240;

// Plain text matters here, since the labels also show exception messages, which must not be taken
// for markup.
QLabel* whiteLabel(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    return label;
}

// The server as the user should read it: host, and port when the address names one.
QString serverLabel(const QString& apiBaseUrl) {
    const QUrl url(apiBaseUrl);
    const QString host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
    return url.port() == -1 ? host : host + u':' + QString::number(url.port());
}

}  // namespace

// The camera picture, filling the page, with the aiming frame over it.
class ScanSchoolLocalQrPage::VideoView : public QWidget {
public:
    explicit VideoView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("scanCameraView")); }

    // Keeps the latest picture only; update() merely schedules a repaint, so several frames
    // arriving before the next paint cost one drawing.
    void setImage(QImage image) {
        m_image = std::move(image);
        update();
    }
    void setAimVisible(bool visible) {
        // refresh calls this on each state change, so an unchanged value must not cause a repaint.
        if (m_aim == visible) return;
        m_aim = visible;
        update();
    }
    bool isAimVisible() const { return m_aim; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!m_image.isNull()) {
            // Expanding fills the view and lets the longer side overflow. A 640x480 picture in a
            // 360x720 view scales to 960x720 and is placed at x = (360 - 960) / 2 = -300, which
            // cuts 300 pixels off each side.
            const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            p.drawImage(target, m_image);
        }
        if (m_aim) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(255, 255, 255, 178), 2));
            p.setBrush(Qt::NoBrush);
            const QRectF frame((width() - kAimSide) / 2.0, (height() - kAimSide) / 2.0, kAimSide, kAimSide);
            p.drawRoundedRect(frame, 16, 16);
        }
    }

private:
    QImage m_image;
    bool m_aim = false;
};

// Builds the layers from back to front, since the order of the addWidget calls on the shared cell
// decides what covers what: picture, paste panel, instructions, busy veil. All of them start
// visible until refresh picks the ones that fit the state.
ScanSchoolLocalQrPage::ScanSchoolLocalQrPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scanSchoolLocalQrPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* appBar = new QFrame(this);
    appBar->setObjectName(QStringLiteral("scanAppBar"));
    appBar->setStyleSheet(QStringLiteral("#scanAppBar { background: #000000; }"));
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 8, 16, 8);
    m_closeButton = new QToolButton(appBar);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setIcon(AppIcons::icon(QStringLiteral("close"), Qt::white));
    m_closeButton->setIconSize(QSize(24, 24));
    m_closeButton->setToolTip(QStringLiteral("Fermer"));
    m_closeButton->setAutoRaise(true);
    auto* title = whiteLabel(QStringLiteral("scanTitle"), QStringLiteral("Scanner le QR"), appBar);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setProperty("role", "titleLarge");
    // setStyleSheet replaces the sheet given by whiteLabel instead of adding to it; the hint
    // labels below get their orange colour the same way.
    title->setStyleSheet(QStringLiteral("QLabel#scanTitle { color: #ffffff; }"));
    bar->addWidget(m_closeButton);
    bar->addWidget(title, 1);
    layout->addWidget(appBar);

    // The layers share one grid cell, later ones over earlier ones.
    auto* body = new QWidget(this);
    auto* layers = new QGridLayout(body);
    layers->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body, 1);

    m_view = new VideoView(body);
    layers->addWidget(m_view, 0, 0);

    m_noCameraPanel = new QWidget(body);
    m_noCameraPanel->setObjectName(QStringLiteral("scanNoCameraPanel"));
    auto* panel = new QVBoxLayout(m_noCameraPanel);
    panel->setContentsMargins(24, 24, 24, 24);
    panel->setSpacing(12);
    panel->addStretch();
    m_noCameraText = whiteLabel(QStringLiteral("scanCameraError"), QString(), m_noCameraPanel);
    panel->addWidget(m_noCameraText);
    panel->addSpacing(12);
    panel->addWidget(whiteLabel(QStringLiteral("scanPasteLabel"),
                                QStringLiteral("Collez le contenu du QR code de l'école :"), m_noCameraPanel));
    auto* pasteRow = new QHBoxLayout;
    m_payloadInput = new QLineEdit(m_noCameraPanel);
    m_payloadInput->setObjectName(QStringLiteral("payloadInput"));
    m_payloadInput->setPlaceholderText(QStringLiteral("Contenu du QR code"));
    // The field cuts a longer paste to this length, so what reaches applyRaw from here is never
    // longer.
    m_payloadInput->setMaxLength(SchoolLocalQrPayload::kMaxLength);
    m_applyButton = new QPushButton(QStringLiteral("Valider"), m_noCameraPanel);
    m_applyButton->setObjectName(QStringLiteral("applyPayloadButton"));
    pasteRow->addWidget(m_payloadInput, 1);
    pasteRow->addWidget(m_applyButton);
    panel->addLayout(pasteRow);
    m_pasteHint = whiteLabel(QStringLiteral("scanPasteHint"), QString(), m_noCameraPanel);
    m_pasteHint->setStyleSheet(QStringLiteral("color: #ffa726; background: transparent;"));
    panel->addWidget(m_pasteHint);
    panel->addStretch();
    layers->addWidget(m_noCameraPanel, 0, 0);

    m_bottom = new QWidget(body);
    m_bottom->setObjectName(QStringLiteral("scanInstructions"));
    // This layer spans the whole cell, most of it empty stretch, so without the attribute it would
    // take the mouse presses meant for what lies under it.
    m_bottom->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(24, 24, 24, 32);
    bottom->addStretch();
    auto* aim = whiteLabel(QStringLiteral("scanAimText"), QStringLiteral("Visez le QR code de l'école"), m_bottom);
    QFont aimFont = aim->font();
    aimFont.setWeight(QFont::DemiBold);
    aim->setFont(aimFont);
    bottom->addWidget(aim);
    m_hintLabel = whiteLabel(QStringLiteral("scanHint"), QString(), m_bottom);
    m_hintLabel->setStyleSheet(QStringLiteral("color: #ffa726; background: transparent;"));
    bottom->addWidget(m_hintLabel);
    layers->addWidget(m_bottom, 0, 0);

    m_veil = new QWidget(body);
    m_veil->setObjectName(QStringLiteral("scanBusyVeil"));
    // A plain QWidget needs this attribute to paint the background from its style sheet; without
    // it the veil would show only its spinner and text.
    m_veil->setAttribute(Qt::WA_StyledBackground);
    m_veil->setStyleSheet(QStringLiteral("#scanBusyVeil { background: rgba(0,0,0,138); }"));
    auto* veil = new QVBoxLayout(m_veil);
    veil->addStretch();
    auto* spinner = new CircularSpinner(36, 3, m_veil);  // white on the dark veil
    spinner->setColourFunction([] { return QColor(Qt::white); });
    veil->addWidget(spinner, 0, Qt::AlignHCenter);
    veil->addWidget(whiteLabel(QStringLiteral("scanBusyText"), QStringLiteral("Configuration…"), m_veil));
    veil->addStretch();
    layers->addWidget(m_veil, 0, 0);

    connect(m_closeButton, &QToolButton::clicked, this, [this] { finish(SchoolLocalScanResult::cancelled); });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without being awaited. The text is passed by value, so later edits of the field do not reach
    // it.
    const auto applyPasted = [this] { applyRaw(m_payloadInput->text()); };
    connect(m_applyButton, &QPushButton::clicked, this, applyPasted);
    connect(m_payloadInput, &QLineEdit::returnPressed, this, applyPasted);

    // Has to follow the creation of the widgets, because the camera callbacks draw into m_view and
    // call refresh, which touches nearly all of them.
    startCamera();
    refresh();
}

// Defined here rather than in the header because m_camera is a unique_ptr to a type the header
// only forward-declares, and deleting it needs the full type.
ScanSchoolLocalQrPage::~ScanSchoolLocalQrPage() {
    // The camera goes first: none of its frames or errors reaches a page being torn down.
    m_camera.reset();
}

QCoro::Task<std::optional<SchoolLocalScanResult>> ScanSchoolLocalQrPage::open(QWidget* context) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) co_return std::nullopt;
    const QVariant result = co_await navigator->pushForResult(new ScanSchoolLocalQrPage);
    // finish pops the route with the result as an int, so an invalid variant means the route ended
    // in another way. A press on the close button arrives as int 3 and is turned back into
    // cancelled; the enum's order only has to agree between these two places.
    if (!result.isValid()) co_return std::nullopt;
    co_return SchoolLocalScanResult(result.toInt());
}

// Leaves one of three states: a running feed, an exception text in m_cameraError with m_module
// null, or kNoCamera with the module loaded but no usable feed. The last two bring up the paste
// panel on the next refresh.
void ScanSchoolLocalQrPage::startCamera() {
    try {
        // instance() throws when the module cannot be opened. m_module then stays null, and
        // processFrame and processImage return at once because of it.
        m_module = &QrCameraModule::instance();
    } catch (const std::exception& e) {
        // The code's text can still be pasted.
        Log::warning(QStringLiteral("[ScanSchoolLocalQr] ") + QString::fromUtf8(e.what()));
        m_cameraError = QString::fromUtf8(e.what());
        return;
    }
    m_camera = m_module->startDefaultCamera([this](const QVideoFrame& frame) { processFrame(frame); },
                                            [this](const QString& text) {
                                                Log::warning(QStringLiteral("[ScanSchoolLocalQr] caméra : ") + text);
                                                m_cameraError = kNoCamera;
                                                // The feed is stopped, not deleted, since this code
                                                // runs inside the feed's own callback; deletion is
                                                // left to the destructor.
                                                stopCamera();
                                                refresh();
                                            });
    // Covers a start that yields no feed, whether or not the error callback was called.
    if (!m_camera) m_cameraError = kNoCamera;
}

void ScanSchoolLocalQrPage::stopCamera() {
    // m_camera stays set after the stop, so refresh does not mistake a feed stopped for the join
    // for a missing camera and does not flash the paste panel under the veil.
    if (m_camera) m_camera->stop();
}

void ScanSchoolLocalQrPage::processFrame(const QVideoFrame& frame) {
    // Only the join freezes the picture. While the question is open, frames are still shown here,
    // but processImage does not read them.
    if (m_busy || !m_module) return;
    const QImage image = m_module->frameImage(frame);
    if (image.isNull()) return;
    m_view->setImage(image);
    processImage(image);
}

void ScanSchoolLocalQrPage::processImage(const QImage& image) {
    // Frames that arrive during a decode are dropped, not queued, so the reader works on a recent
    // picture however slow the decoding is.
    if (m_busy || m_confirming || m_decoding || m_closed || image.isNull() || !m_module) return;
    // Set before decode starts and cleared there once the worker is done, so two decodes never
    // overlap.
    m_decoding = true;
    decode(image);
}

QCoro::Task<> ScanSchoolLocalQrPage::decode(QImage image) {
    QPointer<ScanSchoolLocalQrPage> self(this);
    // The worker gets the module pointer and its own QImage handle instead of the page, so it
    // touches no member and can finish after the page is gone.
    const QrCameraModule* module = m_module;
    QFuture<QStringList> future = QtConcurrent::run([module, image] { return module->decode(image); });
    const QStringList texts = co_await future;
    // Has to come before any member is touched: the page may have been deleted while the worker
    // ran.
    if (!self) co_return;
    // Cleared before applyRaw, which can wait a long time for the user. No second code slips in
    // between, because applyRaw sets m_confirming before its first wait.
    m_decoding = false;
    // Only the first text that is not blank counts: from "", "A" and "B" it is "A" that goes to
    // applyRaw, and "B" is ignored even if "A" is not recognised.
    for (const QString& text : texts) {
        if (text.trimmed().isEmpty()) continue;
        co_await applyRaw(text);
        break;
    }
}

QCoro::Task<bool> ScanSchoolLocalQrPage::confirmServer(QString host, bool publicHost,
                                                       std::optional<QString> schoolName) {
    // A missing name and a blank one are treated alike: the question then leaves out the part
    // about the school.
    const QString name = schoolName ? schoolName->trimmed() : QString();
    // A server outside the school's network is said so: the code may not be the school's.
    QString text = (publicHost ? QStringLiteral("Ce QR code relie l'application au serveur public « %1 »")
                               : QStringLiteral("Ce QR code relie l'application au serveur « %1 »"))
                       .arg(host);
    // The name is filled into its own fragment and then appended, so a "%1" inside the host or the
    // name is never replaced by the other value.
    if (!name.isEmpty()) text += QStringLiteral(" de l'école « %1 »").arg(name);
    text += QStringLiteral(
        ". Votre connexion passera par ce serveur : continuez seulement si ce QR code vient "
        "de votre établissement.");
    co_return co_await Dialogs::confirm(this, QStringLiteral("Rejoindre le serveur de l'école ?"), text,
                                        QStringLiteral("Rejoindre"));
}

QCoro::Task<> ScanSchoolLocalQrPage::applyRaw(QString raw) {
    // Camera and paste field both end here, so this guard keeps a second code from opening another
    // question or starting a second join. A call it turns away leaves the hint as it was.
    if (m_busy || m_confirming || m_closed) co_return;
    const QString text = raw.trimmed();
    if (text.size() < kMinPayloadLength) co_return;
    const std::optional<SchoolLocalQrPayload> payload = SchoolLocalQrPayload::tryParse(text);
    if (!payload) {
        m_hint = kNotRecognised;
        refresh();
        co_return;
    }
    // The server would receive the session: only addresses the app accepts are offered to the user.
    if (ApiBaseUrlService::instance().isUnusableLocalApi(payload->localApiBaseUrl)) {
        m_hint = kRefusedAddress;
        refresh();
        co_return;
    }

    QPointer<ScanSchoolLocalQrPage> self(this);
    // Set before the first wait in this method; together with the guard at the top it makes sure
    // that one question at most is open.
    m_confirming = true;
    m_hint.clear();
    refresh();
    const QString host = serverLabel(payload->localApiBaseUrl);
    // Decides the wording of the question only. Whether the address may be used at all was settled
    // by the check above.
    const bool publicHost = !LanNetwork::isPlainHttpAllowedHost(QUrl(payload->localApiBaseUrl).host());
    const std::optional<QString> schoolName = payload->schoolName;
    const bool accepted = co_await confirmServer(host, publicHost, schoolName);
    // The question can outlive the page, so m_confirming and the rest may be touched only after
    // this test.
    if (!self) co_return;
    m_confirming = false;
    // After a refusal the page goes on as before: the feed was not stopped for the question, so
    // later frames are read again.
    if (!accepted || m_closed) {
        refresh();
        co_return;
    }

    // From here finish ignores a cancel and refresh disables the close button, so the user cannot
    // leave through the page halfway through a join.
    m_busy = true;
    stopCamera();
    refresh();
    bool joined = false;
    try {
        co_await SchoolLocalJoin::apply(*payload);
        joined = true;
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[ScanSchoolLocalQr] mode école non activé : ") + QString::fromUtf8(e.what()));
    }
    // The handler above touches no member, so it may run with the page already gone; from here on
    // members are used again.
    if (!self || m_closed) co_return;
    if (!joined) {
        // Only a failure lifts the veil; after a success it stays up until the route is gone.
        m_busy = false;
        refresh();
    }
    finish(joined ? SchoolLocalScanResult::success : SchoolLocalScanResult::unreachable);
}

// The one way the page closes itself, and it does so once: m_closed is set before the signal and
// the pop, so a call coming back from either returns at the first line. Without a navigator the
// signal alone reports the result.
void ScanSchoolLocalQrPage::finish(SchoolLocalScanResult result) {
    if (m_closed) return;
    if (result == SchoolLocalScanResult::cancelled && m_busy) return;
    m_closed = true;
    stopCamera();
    emit finished(result);
    if (Navigator* navigator = Navigator::of(this)) navigator->popRoute(this, int(result));
}

// Derives the state of the widgets from the flags, the camera error and the hint, and changes none
// of these, so it can be called at any time after construction.
void ScanSchoolLocalQrPage::refresh() {
    // Both conditions are needed: an error may strike a feed that exists, and a feed may be
    // missing.
    const bool noCamera = m_cameraError.has_value() || !m_camera;
    m_closeButton->setEnabled(!m_busy);
    m_noCameraText->setText(m_cameraError.value_or(QStringLiteral("Caméra indisponible.")));
    m_noCameraPanel->setVisible(noCamera);
    m_payloadInput->setEnabled(!m_busy && !m_confirming);
    m_applyButton->setEnabled(!m_busy && !m_confirming);
    // The hint goes to both labels, but their parents are shown in opposite cases, so at most one
    // of them is seen.
    m_pasteHint->setText(m_hint);
    m_pasteHint->setVisible(!m_hint.isEmpty());
    m_view->setAimVisible(!noCamera && !m_busy);
    m_bottom->setVisible(!noCamera && !m_busy);
    m_hintLabel->setText(m_hint);
    m_hintLabel->setVisible(!m_hint.isEmpty());
    m_veil->setVisible(m_busy);
}
