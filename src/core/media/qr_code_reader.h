// Reads QR codes in a picture (zxing-cpp): camera frames of the scan page, or any image.
#pragma once

#include <QStringList>

class QImage;

class QrCodeReader {
public:
    // The texts of the QR codes found, in the reader's order; empty when there is none. Safe to call
    // from a worker thread.
    static QStringList decode(const QImage& image);
};
