// QR codes read back with an ordinary reader (zxing-cpp): accented text says it is UTF-8 (ECI),
// so readers decode it as written; a plain ASCII payload is encoded as it always was.
#include "core/media/qr_code_matrix.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

// The members are filled in declaration order by the braced return of readBack, so their order
// matters. The text and the ECI flag are compared after `valid` was asserted, because they mean
// nothing for a failed read.
struct Read {
    QString text;
    bool eci = false;
    bool valid = false;
};

// Draws the matrix as a black on white bitmap and decodes it. Each module becomes a 6 x 6 pixel
// square, inside a white border 4 modules wide that readers need to find the code. A 21-module
// matrix gives (21 + 8) * 6 = 174 pixels a side.
Read readBack(const QrCodeMatrix& m) {
    constexpr int kModule = 6, kQuiet = 4;
    const int side = (m.size() + 2 * kQuiet) * kModule;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < m.size(); ++y)
        for (int x = 0; x < m.size(); ++x)
            if (m.isDark(x, y))
                for (int dy = 0; dy < kModule; ++dy)
                    for (int dx = 0; dx < kModule; ++dx)
                        image.setPixel((x + kQuiet) * kModule + dx, (y + kQuiet) * kModule + dy, 0);
    // The view borrows the pixels, so `image` must outlive the read. QImage pads rows to 4 bytes
    // (174 pixels take 176 bytes), hence the explicit row stride.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return {QString::fromStdWString(result.text()), result.hasECI(), result.isValid()};
}

}  // namespace

TEST(QrCodeMatrix, Encode_AccentedTextCarriesTheUtf8Eci_AsciiStaysPlain) {
    struct Case {
        QString text;
        bool eci;
    };
    for (const Case& c : {Case{QStringLiteral("Reçu de paiement — Élève Kéré Ngalula · 1 500,5 $"), true},
                          Case{QStringLiteral("Reçu"), true},
                          Case{QStringLiteral("http://192.168.1.20:8080/ecole"), false}}) {
        const std::optional<QrCodeMatrix> m = QrCodeMatrix::encode(c.text.toUtf8(), QrCodeMatrix::ErrorCorrection::low);
        ASSERT_TRUE(m) << c.text.toStdString();
        const Read read = readBack(*m);
        ASSERT_TRUE(read.valid) << c.text.toStdString();
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.eci, c.eci) << c.text.toStdString();
    }
    // An empty payload gives no matrix at all.
    EXPECT_FALSE(QrCodeMatrix::encode(QByteArray()));
}
