/*
 * Builds a label whose look comes from its "role" property, with a style sheet only for what the
 * style overrides.
 */
#include "core/widgets/home_labels.h"

#include "core/widgets/widget_tones.h"

namespace HomeLabels {

QLabel* make(const QString& text, const QString& role, Style style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("role", role);
    label->setWordWrap(style.wrap);
    label->setTextFormat(Qt::PlainText);
    QString sheet;
    // Unset parts are left out: weight 600 and size 18 alone give "font-weight: 600;font-size:
    // 18px;".
    if (style.weight > 0) sheet += QStringLiteral("font-weight: %1;").arg(style.weight);
    if (style.colour.isValid()) sheet += QStringLiteral("color: %1;").arg(WidgetTones::css(style.colour));
    if (style.pixelSize > 0) sheet += QStringLiteral("font-size: %1px;").arg(style.pixelSize);
    if (!sheet.isEmpty()) label->setStyleSheet(sheet);
    return label;
}

}  // namespace HomeLabels
