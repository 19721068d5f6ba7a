#include "core/media/qr_code_matrix.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace {
constexpr unsigned int kEciUtf8 = 26;
}  // namespace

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
    // Raw bytes (8-bit mode) so any UTF-8 text round-trips. Bytes beyond ASCII are announced as
    // UTF-8 (ECI 26): without it readers guess a charset and "Reçu" reads "Reﾃｧu". A plain ASCII
    // payload stays as it always was.
    const bool ascii = std::all_of(data.cbegin(), data.cend(), [](char c) { return uchar(c) < 0x80; });
    std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, rec), &QRinput_free);
    if (!input) return std::nullopt;
    if (!ascii && QRinput_appendECIheader(input.get(), kEciUtf8) != 0) return std::nullopt;
    if (QRinput_append(input.get(), QR_MODE_8, int(data.size()), reinterpret_cast<const unsigned char*>(data.constData())) != 0)
        return std::nullopt;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeInput(input.get()), &QRcode_free);
    if (!code) return std::nullopt;
    QrCodeMatrix matrix;
    matrix.m_size = code->width;
    matrix.m_modules.resize(size_t(code->width) * size_t(code->width));
    for (size_t i = 0; i < matrix.m_modules.size(); ++i) matrix.m_modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}
