#include "core/widgets/colored_badge.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {
constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr double kRadius = 8;
}  // namespace

ColoredBadge::ColoredBadge(QString text, QColor colour, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_colour(std::move(colour)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void ColoredBadge::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ColoredBadge::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

QColor ColoredBadge::backgroundFor(const QColor& colour, bool dark) {
    return WidgetTones::withOpacity(colour, dark ? 0.20 : 0.15);
}

QColor ColoredBadge::borderFor(const QColor& colour, bool dark) {
    return WidgetTones::withOpacity(colour, dark ? 0.50 : 0.40);
}

QFont ColoredBadge::badgeFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

QString ColoredBadge::displayedText() const {
    return QFontMetrics(badgeFont(font())).elidedText(m_text, Qt::ElideRight, std::max(0, width() - 2 * kPadX));
}

QSize ColoredBadge::naturalSize(const QString& text, const QFont& base) {
    const QFontMetrics fm(badgeFont(base));
    return {fm.horizontalAdvance(text) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2};
}

QSize ColoredBadge::sizeHint() const { return naturalSize(m_text, font()); }

QSize ColoredBadge::minimumSizeHint() const { return naturalSize(QStringLiteral("…"), font()); }

namespace {

void drawFrame(QPainter& p, const QRectF& box, const QColor& colour, bool dark) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ColoredBadge::borderFor(colour, dark), 1));
    p.setBrush(ColoredBadge::backgroundFor(colour, dark));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// The rounded tint and border. Filled as an antialiased path, each one costs the raster engine a
// hand-off to its worker threads and a wait for them, which a table of badges pays on every
// repaint; on screen they are drawn once per size and colour and then copied.
void paintFrame(QPainter& p, const QRect& box, const QColor& colour, bool dark) {
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    if (!raster || p.worldTransform().type() > QTransform::TxTranslate || box.isEmpty()) {
        drawFrame(p, box, colour, dark);  // printed or scaled: drawn as a path
        return;
    }
    const qreal ratio = p.device()->devicePixelRatioF();
    const QString key = QStringLiteral("coloredBadge|%1x%2|%3|%4|%5")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(colour.rgba(), 0, 16)
                            .arg(dark)
                            .arg(ratio);
    QPixmap frame;
    if (!QPixmapCache::find(key, &frame)) {
        frame = QPixmap((QSizeF(box.size()) * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        drawFrame(painter, QRectF(QPointF(0, 0), QSizeF(box.size())), colour, dark);
        painter.end();
        QPixmapCache::insert(key, frame);
    }
    p.drawPixmap(box.topLeft(), frame);
}

}  // namespace

void ColoredBadge::paint(QPainter& p, const QRect& box, const QString& text, const QColor& colour, const QFont& base) {
    const bool dark = AppTheme::current().isDark;
    p.save();
    paintFrame(p, box, colour, dark);
    const QFont f = badgeFont(base);
    p.setFont(f);
    p.setPen(colour);
    const QRect inner = box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(text, Qt::ElideRight, std::max(0, inner.width())));
    p.restore();
}

void ColoredBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), m_text, m_colour, font());
}
