// Joins a school server by its QR code: the camera picture with an aiming frame, the code read from
// the frames, the user's consent to the server it names, then the join. Without a camera (or
// without the camera module) the page says so and takes the code's text pasted instead.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVideoFrame;
class QrCameraFeed;
class QrCameraModule;

enum class SchoolLocalScanResult { success, invalid, unreachable, cancelled };

class ScanSchoolLocalQrPage : public QWidget {
    Q_OBJECT
public:
    explicit ScanSchoolLocalQrPage(QWidget* parent = nullptr);
    ~ScanSchoolLocalQrPage() override;

    // Pushes the page on `context`'s navigator and ends when it closes; none when the page was
    // closed by other means than its own (the back key, a replaced route).
    static QCoro::Task<std::optional<SchoolLocalScanResult>> open(QWidget* context);

    // A camera frame: shown, and read for a QR code off the UI thread (one frame at a time).
    void processFrame(const QVideoFrame& frame);
    // A picture read for a QR code off the UI thread; the first non-empty text goes to applyRaw.
    void processImage(const QImage& image);
    // A captured or pasted text: too short is ignored, an unknown text shows the hint, a payload is
    // confirmed by the user and joined; the page then closes with success or unreachable.
    QCoro::Task<> applyRaw(QString raw);

    bool isBusy() const { return m_busy; }
    QString hint() const { return m_hint; }
    std::optional<QString> cameraError() const { return m_cameraError; }

    static inline const QString kNotRecognised =
        QStringLiteral("QR non reconnu. Visez le QR Veltra SCHOOL de l'école.");
    static inline const QString kRefusedAddress =
        QStringLiteral("Adresse du serveur refusée : seules les adresses du réseau de l'école sont acceptées.");
    static inline const QString kNoCamera = QStringLiteral("Caméra indisponible sur cet appareil.");

signals:
    // Emitted as the page closes itself.
    void finished(SchoolLocalScanResult result);

private:
    class VideoView;

    void startCamera();
    void stopCamera();
    void finish(SchoolLocalScanResult result);
    void refresh();
    QCoro::Task<> decode(QImage image);
    // `publicHost`: the server is outside the school's own network (named so in the question).
    QCoro::Task<bool> confirmServer(QString host, bool publicHost, std::optional<QString> schoolName);

    QrCameraModule* m_module = nullptr;  // null when the camera module could not be opened
    std::unique_ptr<QrCameraFeed> m_camera;
    bool m_busy = false;
    bool m_confirming = false;
    bool m_decoding = false;
    bool m_closed = false;
    std::optional<QString> m_cameraError;
    QString m_hint;

    QToolButton* m_closeButton = nullptr;
    VideoView* m_view = nullptr;
    QWidget* m_noCameraPanel = nullptr;
    QLabel* m_noCameraText = nullptr;
    QLineEdit* m_payloadInput = nullptr;
    QPushButton* m_applyButton = nullptr;
    QLabel* m_pasteHint = nullptr;
    QWidget* m_bottom = nullptr;
    QLabel* m_hintLabel = nullptr;
    QWidget* m_veil = nullptr;
};
