// How wide a text from the server or a user may make a control that sizes itself to it (a chip, a
// closed list): past kMaxTextWidth the control stops growing and cuts the text with an ellipsis,
// the whole text in its tooltip.
#pragma once

#include "core/widgets/plain_label.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

namespace TextFit {

constexpr int kMaxTextWidth = 240;

// The room a text asks for, at most kMaxTextWidth.
inline int boundedWidth(const QFontMetrics& metrics, const QString& text) {
    return std::min(metrics.horizontalAdvance(text), kMaxTextWidth);
}

// `text` within `width`: as it is when it fits, else cut with an ellipsis.
inline QString fitted(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

// The tooltip of `whole` drawn as `shown`: the whole text when it was cut, else none.
inline QString toolTipFor(const QString& whole, const QString& shown) {
    return shown == whole ? QString() : PlainLabel::toolTip(whole);
}

}  // namespace TextFit
