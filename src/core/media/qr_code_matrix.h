// The modules of a QR code (libqrencode), for painting it in a PDF or on screen.
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

class QrCodeMatrix {
public:
    enum class ErrorCorrection { low, medium, quartile, high };

    // nullopt for no bytes, or bytes that do not fit in the largest QR code at that level.
    static std::optional<QrCodeMatrix> encode(const QByteArray& data, ErrorCorrection level = ErrorCorrection::medium);

    int size() const { return m_size; }  // modules per side
    bool isDark(int x, int y) const { return m_modules[size_t(y) * size_t(m_size) + size_t(x)]; }

private:
    int m_size = 0;
    std::vector<bool> m_modules;
};
