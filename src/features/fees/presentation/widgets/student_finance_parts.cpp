/*
 * Builds the small styled pieces of a finance view: a framed card, plain and eliding labels, a
 * coloured badge, a caption over its value, and a thin progress line. The functions return new
 * widgets that belong to the given parent. Theme colours are written into the style sheets at
 * creation, so a widget already built keeps them if the theme changes. The text labels share one
 * style sheet builder, and the progress line paints itself.
 */
#include "features/fees/presentation/widgets/student_finance_parts.h"

#include "core/widgets/eliding_label.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString labelSheet(int px, int weight, const QColor& colour) {
    return QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent;")
        .arg(px)
        .arg(weight)
        .arg(WidgetTones::css(colour));
}

}  // namespace

namespace StudentFinanceParts {

QFrame* card(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    const AppTheme& t = AppTheme::current();
    // The rule names the frame's own id because QLabel is a QFrame too: a plain QFrame rule would
    // also put the border and background on the labels inside. `name` must therefore be usable as
    // a style sheet id.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                             .arg(name, WidgetTones::css(t.cardColour),
                                  WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(t), 0.18))));
    return frame;
}

QLabel* label(const QString& text, int px, int weight, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text, so a name or title containing < or & is shown as written and not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(labelSheet(px, weight, colour));
    return l;
}

ElidingLabel* elidingLabel(const QString& text, int px, int weight, const QColor& colour, QWidget* parent) {
    auto* l = new ElidingLabel(QString(), parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(labelSheet(px, weight, colour));
    l->setFullText(text);  // after the style sheet, so the cut uses the final font
    return l;
}

QLabel* badge(const QString& text, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 600; color: %1; background: %2;"
                                    " border-radius: 8px; padding: 2px 8px;")
                         .arg(WidgetTones::css(colour), WidgetTones::css(WidgetTones::withOpacity(colour, 0.12))));
    // Fixed both ways, so a layout does not stretch the pill beyond its text and padding.
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

QWidget* statColumn(const QString& name, const QString& labelText, const QString& value, bool highlight,
                    QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* column = new QWidget(parent);
    column->setObjectName(name);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(elidingLabel(labelText, 11, 400, WidgetTones::onSurfaceVariant(t), column));
    ElidingLabel* valueLabel = elidingLabel(value, 12, 700, highlight ? t.error : t.headingText, column);
    // The value label is named after its column, so "paid" gives "paidValue", and it can be found
    // without going through the layout.
    valueLabel->setObjectName(name + QStringLiteral("Value"));
    valueLabel->setProperty("highlight", highlight);
    layout->addWidget(valueLabel);
    return column;
}

// The share is clamped to 0..1: 1.3 draws a full line and -0.2 an empty one, so the fill never
// leaves the track.
ProgressLine::ProgressLine(double value, QColor colour, QWidget* parent)
    : QWidget(parent), m_value(std::clamp(value, 0.0, 1.0)), m_colour(colour) {
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const double radius = track.height() / 2.0;
    painter.setBrush(WidgetTones::withOpacity(m_colour, 0.15));
    painter.drawRoundedRect(track, radius, radius);
    // At 0 only the pale track shows; no rounded stub is drawn at its start.
    if (m_value <= 0) return;
    QRectF filled = track;
    // On a track 200 wide, a value of 0.25 fills 50 from the left; the height of 3 gives a radius
    // of 1.5, hence round ends.
    filled.setWidth(track.width() * m_value);
    painter.setBrush(m_colour);
    painter.drawRoundedRect(filled, radius, radius);
}

}  // namespace StudentFinanceParts
