#include "core/media/qr_code_matrix.h"

#include <qrencode.h>

#include <memory>

std::optional<QrCodeMatrix> QrCodeMatrix::encode(const QByteArray& data, ErrorCorrection level) {
    QRecLevel rec = QR_ECLEVEL_M;
    switch (level) {
        case ErrorCorrection::low:
            rec = QR_ECLEVEL_L;
            break;
        case ErrorCorrection::medium:
            rec = QR_ECLEVEL_M;
            break;
        case ErrorCorrection::quartile:
            rec = QR_ECLEVEL_Q;
            break;
        case ErrorCorrection::high:
            rec = QR_ECLEVEL_H;
            break;
    }
    if (data.isEmpty()) return std::nullopt;
    // Raw bytes (8-bit mode) so any UTF-8 text round-trips.
    const QByteArray& bytes = data;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, rec),
        &QRcode_free);
    if (!code) return std::nullopt;
    QrCodeMatrix matrix;
    matrix.m_size = code->width;
    matrix.m_modules.resize(size_t(code->width) * size_t(code->width));
    for (size_t i = 0; i < matrix.m_modules.size(); ++i) matrix.m_modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}
