// Fonts made larger or smaller than another. The app's fonts are sized in pixels, where
// QFont::pointSizeF() is -1; a desktop default is sized in points: the size is scaled in the
// unit the font has.
#pragma once

#include <QFont>

#include <algorithm>

namespace FontScale {

// Gives `font` the size of `base` times `factor`, never under `minPixels` logical pixels (in
// points, three quarters of that).
inline void setScaledSize(QFont& font, const QFont& base, qreal factor, int minPixels = 1) {
    if (base.pixelSize() > 0)
        font.setPixelSize(std::max(minPixels, qRound(base.pixelSize() * factor)));
    else if (base.pointSizeF() > 0)
        font.setPointSizeF(std::max(minPixels * 0.75, base.pointSizeF() * factor));
}

// Makes `font` `factor` times its size, never under `minPixels` logical pixels.
inline void scale(QFont& font, qreal factor, int minPixels = 1) { setScaledSize(font, QFont(font), factor, minPixels); }

}  // namespace FontScale
