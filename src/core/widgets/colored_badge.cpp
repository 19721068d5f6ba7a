/*
 * Draws a tinted, bordered text badge, either as a widget or straight into a painter's box.
 * paintEvent() goes through the same static paint() as outside callers, which copies a cached
 * pixmap when the target allows an exact copy and otherwise calls drawBadge(). Sizes come from
 * naturalSize(), which has its own cache. Both caches are shared by the badges, so whatever
 * changes the result has to be part of their keys.
 */
#include "core/widgets/colored_badge.h"

#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/rounded_frame.h"
#include "core/widgets/widget_tones.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QThread>

#include <cmath>

namespace {
constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr double kRadius = 8;

// A list paints the same few badges (a status in its colour) in every row, on every scroll step:
// each is drawn once, frame and text, and copied afterwards; its measure is kept as well. Both
// stores are bounded and start afresh when full.
constexpr qsizetype kMaxDrawnBytes = 512 * 1024;
constexpr qsizetype kMaxSizes = 1024;

struct SizeKey {
    QString text;
    QFont base;
    bool operator==(const SizeKey&) const = default;
};
// The font is left out of the hash but still compared by operator==, so one text in two fonts
// shares a hash value and yet keeps two entries.
size_t qHash(const SizeKey& key, size_t seed) noexcept { return qHash(key.text, seed); }

struct DrawnKey {
    QString text;
    QRgb colour = 0;
    QSize size;
    int ratio = 0;  // the pixel ratio in hundredths
    bool dark = false;
    QFont base;
    bool operator==(const DrawnKey&) const = default;
};
// As above, the font counts only in the comparison. Any new input to the drawing must be added to
// DrawnKey and its equality, or a stale pixmap would be shown.
size_t qHash(const DrawnKey& key, size_t seed) noexcept {
    return qHashMulti(seed, key.text, key.colour, key.size.width(), key.size.height(), key.ratio, key.dark);
}

struct Drawn {
    QHash<DrawnKey, QPixmap> pixmaps;
    qsizetype bytes = 0;
};

// Pixmaps belong to the GUI thread; a badge painted elsewhere (into an image) is drawn directly.
Drawn* drawnBadges() {
    static Drawn drawn;
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread() ? &drawn : nullptr;
}

bool isWhole(qreal v) { return v == std::floor(v); }
}  // namespace

ColoredBadge::ColoredBadge(QString text, QColor colour, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_colour(std::move(colour)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

// The hint depends on the text, so the layout is told as well; setColour() changes no size and
// only repaints.
void ColoredBadge::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    refreshToolTip();
    updateGeometry();
    update();
}

void ColoredBadge::refreshToolTip() {
    // Cut to its width, the whole text is in the tooltip.
    setToolTip(displayedText() == m_text ? QString() : PlainLabel::toolTip(m_text));
}

// The cut depends on the width, so the tooltip is decided again at each resize.
void ColoredBadge::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshToolTip();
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

// Kept per thread, so no lock is needed. A text 40 pixels wide gives 40 + 2 * 8 + 2 = 58, the last
// 2 leaving a pixel for the border on each side.
QSize ColoredBadge::naturalSize(const QString& text, const QFont& base) {
    thread_local QHash<SizeKey, QSize> sizes;
    SizeKey key{text, base};
    if (const auto it = sizes.constFind(key); it != sizes.cend()) return *it;
    const QFontMetrics fm(badgeFont(base));
    const QSize size(fm.horizontalAdvance(text) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2);
    // Emptied before the insertion, so the store never holds more than kMaxSizes entries.
    if (sizes.size() >= kMaxSizes) sizes.clear();
    sizes.insert(std::move(key), size);
    return size;
}

QSize ColoredBadge::sizeHint() const { return naturalSize(m_text, font()); }

// Room for the ellipsis alone, so a layout may squeeze the badge until only that is left.
QSize ColoredBadge::minimumSizeHint() const { return naturalSize(QStringLiteral("…"), font()); }

namespace {
void drawBadge(QPainter& p, const QRect& box, const QString& text, const QColor& colour, const QFont& font, bool dark) {
    p.save();
    // The half-pixel inset centres a one-pixel line on the pixel grid and keeps it inside the box.
    RoundedFrame::paint(p, QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, ColoredBadge::borderFor(colour, dark),
                        ColoredBadge::backgroundFor(colour, dark));
    p.setFont(font);
    p.setPen(colour);
    const QRect inner = box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, inner.width())));
    p.restore();
}
}  // namespace

void ColoredBadge::paint(QPainter& p, const QRect& box, const QString& text, const QColor& colour, const QFont& base) {
    const bool dark = AppTheme::current().isDark;
    const QTransform& t = p.worldTransform();
    const qreal ratio = p.device()->devicePixelRatioF();
    // An empty box would give a null pixmap that cannot be painted on, so it takes the direct
    // path.
    Drawn* drawn = box.isEmpty() ? nullptr : drawnBadges();
    // A copy lands on whole device pixels only when nothing scales it by a fraction; printed and
    // scaled painters draw the badge itself.
    if (!drawn || !p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster ||
        t.type() > QTransform::TxTranslate || !isWhole(t.dx()) || !isWhole(t.dy()) || !isWhole(ratio)) {
        drawBadge(p, box, text, colour, badgeFont(base), dark);
        return;
    }
    // The position is not in the key: badges of equal size in different rows share one pixmap. The
    // theme is, so switching it does not bring back the old tints.
    DrawnKey key{text, colour.rgba(), box.size(), qRound(ratio * 100), dark, base};
    auto it = drawn->pixmaps.find(key);
    if (it == drawn->pixmaps.end()) {
        // Allocated in device pixels, then given the ratio so that drawBadge() can work in logical
        // ones. An 80 by 24 box at ratio 2 becomes 160 by 48 pixels, counted below as 30720 bytes.
        QPixmap pixmap(box.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawBadge(painter, QRect(QPoint(0, 0), box.size()), text, colour, badgeFont(base), dark);
        painter.end();
        const qsizetype bytes = qsizetype(pixmap.width()) * pixmap.height() * 4;
        // Seventeen pixmaps of that size fit in 512 KiB and the eighteenth empties the store
        // first. A single pixmap above the bound is still kept, until the next miss clears it.
        if (drawn->bytes + bytes > kMaxDrawnBytes) {
            drawn->pixmaps.clear();
            drawn->bytes = 0;
        }
        drawn->bytes += bytes;
        // Reassigned because the earlier iterator was the end of the table, and the clearing or
        // insertion may have invalidated it.
        it = drawn->pixmaps.insert(std::move(key), pixmap);
    }
    p.drawPixmap(box.topLeft(), *it);
}

void ColoredBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), m_text, m_colour, font());
}
