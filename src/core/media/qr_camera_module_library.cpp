// The module data/qr_camera.so: the default camera (Qt Multimedia) and the QR code reader
// (zxing-cpp). It depends on Qt and these libraries only, never on the app's own code.
#include "core/media/qr_camera_module.h"
#include "core/media/qr_code_reader.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

class CameraFeed : public QrCameraFeed {
public:
    CameraFeed(const QCameraDevice& device, std::function<void(const QVideoFrame&)> onFrame,
               std::function<void(QString)> onError)
        : m_camera(device) {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        // The sink is also the connection's context object, so the callback is dropped with the
        // sink and no frame reaches it afterwards.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, std::move(onFrame));
        QObject::connect(&m_camera, &QCamera::errorOccurred, &m_camera,
                         [onError = std::move(onError)](QCamera::Error, const QString& text) { onError(text); });
        m_camera.start();
    }
    // Stops the capture and detaches both ends from the session before the members themselves are
    // destroyed.
    ~CameraFeed() override {
        m_camera.stop();
        m_session.setCamera(nullptr);
        m_session.setVideoSink(nullptr);
    }

    void stop() override { m_camera.stop(); }

private:
    // Declared first, so destroyed last: the session outlives the camera and the sink it was
    // given.
    QMediaCaptureSession m_session;
    QCamera m_camera;
    QVideoSink m_sink;
};

class QrCamera : public QrCameraModule {
public:
    QStringList decode(const QImage& image) const override { return QrCodeReader::decode(image); }

    // An invalid frame is not converted; it gives a null image, which decode() answers with an
    // empty list.
    QImage frameImage(const QVideoFrame& frame) const override { return frame.isValid() ? frame.toImage() : QImage(); }

    std::unique_ptr<QrCameraFeed> startDefaultCamera(std::function<void(const QVideoFrame&)> onFrame,
                                                     std::function<void(QString)> onError) override {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        // Without a camera no feed is built and onError is not called: the null result is the only
        // sign.
        if (device.isNull()) return nullptr;
        return std::make_unique<CameraFeed>(device, std::move(onFrame), std::move(onError));
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT QrCameraModule* veltra_qr_camera() {
    // One object serves each call and stays owned by this library, so the caller must not delete
    // the pointer.
    static QrCamera camera;
    return &camera;
}
