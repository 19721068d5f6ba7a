// The camera and the QR code reader (Qt Multimedia, zxing-cpp) of the scan page: in the module
// data/qr_camera.so, opened when the page first opens, so that start-up loads neither library.
#pragma once

#include "platform/library_names.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QVideoFrame;

// The default camera, running until it is deleted.
class QrCameraFeed {
public:
    virtual ~QrCameraFeed() = default;
    virtual void stop() = 0;
};

class QrCameraModule {
public:
    virtual ~QrCameraModule() = default;

    // The texts of the QR codes in `image`, in the reader's order; empty when there is none. Safe to
    // call from a worker thread.
    virtual QStringList decode(const QImage& image) const = 0;
    // A camera frame as a picture; null for an invalid frame.
    virtual QImage frameImage(const QVideoFrame& frame) const = 0;
    // The default camera started: each frame goes to `onFrame`, a failure's text to `onError`. None
    // when the device has no camera.
    virtual std::unique_ptr<QrCameraFeed> startDefaultCamera(std::function<void(const QVideoFrame&)> onFrame,
                                                             std::function<void(QString)> onError) = 0;

    // The module, data/qr_camera.so opened on the first call; throws std::runtime_error with the
    // French reason when it cannot be used (and tries again at the next call).
    static QrCameraModule& instance();
    // The module in the library at `path`; throws as instance() does.
    static QrCameraModule& open(const QString& path);
    // A program that links the module's code itself (the tests) hands it over here; null forgets it.
    static void setBuiltIn(QrCameraModule* module);

    static constexpr const char* kFileName = LibraryNames::kQrCamera;
    static constexpr char kEntryPoint[] = "veltra_qr_camera";
};

// The module's one entry point (in data/qr_camera.so, or linked in by the tests).
extern "C" QrCameraModule* veltra_qr_camera();
