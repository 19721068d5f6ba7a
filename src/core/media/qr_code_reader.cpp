#include "core/media/qr_code_reader.h"

// Texts as UTF-8 std::string (the library's wide-string form is on its way out).
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QImage>

QStringList QrCodeReader::decode(const QImage& image) {
    if (image.isNull()) return {};
    // One luminance plane: the reader's fastest input, whatever the camera's pixel format.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) continue;
        const std::string text = result.text();
        if (!text.empty()) texts << QString::fromStdString(text);
    }
    return texts;
}
