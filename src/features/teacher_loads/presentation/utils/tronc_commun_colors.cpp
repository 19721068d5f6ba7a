#include "features/teacher_loads/presentation/utils/tronc_commun_colors.h"

#include <array>
#include <cmath>

QColor TroncCommunColors::at(int index) {
    static constexpr std::array<QRgb, 10> palette{0xFF00897B, 0xFF5E35B1, 0xFF039BE5, 0xFFD81B60, 0xFF6D4C41,
                                                  0xFF7CB342, 0xFF3949AB, 0xFFF4511E, 0xFF00838F, 0xFF8E24AA};
    if (index < 0) index = 0;
    if (index < int(palette.size())) return QColor::fromRgba(palette[size_t(index)]);
    // Beyond the palette: a hue walk at fixed saturation and lightness (HSL to RGB by hand, so the
    // rounding is the same everywhere).
    const double h = double((index * 47) % 360);
    const double s = 0.58, l = 0.42;
    const double c = (1 - std::abs(2 * l - 1)) * s;
    const double x = c * (1 - std::abs(std::fmod(h / 60.0, 2.0) - 1));
    const double m = l - c / 2;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    auto channel = [m](double v) { return int(std::lround((v + m) * 255)); };
    return QColor(channel(r), channel(g), channel(b));
}
