/*
 * Draws one menu entry by hand and animates its selected state. Selection is held twice:
 * m_selected switches the text weight and the colours at once, while m_tint runs between 0 and 1
 * and sets only the strength of the background. Size hints, rectangles and painting use the same
 * constants, so a change to the padding or the gap moves them together. The label is first shrunk,
 * then cut, and both are worked out again at each paint from the current width.
 */
#include "features/home/presentation/widgets/home_tablet_nav_item.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/widgets/widget_tones.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int kIconSize = 22;
constexpr int kPadding = 12;
constexpr int kGap = 14;
constexpr int kRadius = 10;
constexpr double kLabelPixelSize = 14.5;
// A label too long for the tile is drawn smaller, down to this size, before it is cut.
constexpr int kSmallestLabelPixelSize = 12;
}  // namespace

HomeTabletNavItem::HomeTabletNavItem(QString iconName, QString label, int menuIndex, bool isSelected,
                                     std::function<void(int)> onTap, QWidget* parent)
    : QAbstractButton(parent),
      m_iconName(std::move(iconName)),
      m_label(std::move(label)),
      m_menuIndex(menuIndex),
      m_selected(isSelected),
      m_tint(isSelected ? 1.0 : 0.0) {
    setObjectName(QStringLiteral("homeNavItem_%1").arg(menuIndex));
    setText(m_label);
    setAccessibleName(m_label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_tint = v.toDouble();
        update();
    });
    // A click only reports the menu index; m_selected stays as it is until the owner calls
    // setSelected().
    connect(this, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
        if (onTap) onTap(m_menuIndex);
    });
}

void HomeTabletNavItem::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    const double target = selected ? 1.0 : 0.0;
    // Stopped before either branch, otherwise a running fade would go on overwriting the tint set
    // directly below.
    m_animation->stop();
    const int ms = Animations::duration(200);
    if (ms <= 0) {
        m_tint = target;
        update();
        return;
    }
    m_animation->setDuration(ms);
    // Starts from the tint now on screen, so a selection reversed halfway, say at 0.4, fades back
    // from 0.4 without a jump.
    m_animation->setStartValue(m_tint);
    m_animation->setEndValue(target);
    m_animation->start();
}

void HomeTabletNavItem::setLabel(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

QFont HomeTabletNavItem::labelFont(int pixelSize) const {
    QFont f = AppTheme::current().font(AppTheme::TextRole::bodyMedium);
    // Pixel sizes are whole numbers here, so the usual 14.5 is rounded to 15.
    f.setPixelSize(pixelSize > 0 ? pixelSize : qRound(kLabelPixelSize));
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return f;
}

QFont HomeTabletNavItem::fittedLabelFont() const {
    const int room = labelRect().width();
    // Tries 15, 14 and 13 pixels; 12 is returned below without measuring, and displayedLabel()
    // then cuts what still does not fit.
    for (int size = qRound(kLabelPixelSize); size > kSmallestLabelPixelSize; --size) {
        const QFont f = labelFont(size);
        if (QFontMetrics(f).horizontalAdvance(m_label) <= room) return f;
    }
    return labelFont(kSmallestLabelPixelSize);
}

QSize HomeTabletNavItem::sizeHint() const {
    // The width that shows the whole label, at the smallest size it may be drawn.
    const QFontMetrics fm(labelFont(kSmallestLabelPixelSize));
    // Mirrors labelRect(): a label 100 wide asks for 24 + 22 + 14 + 100 = 160, and at 160 the
    // label rectangle is 160 - 48 - 12 = 100.
    return {kPadding * 2 + kIconSize + kGap + fm.horizontalAdvance(m_label), kTileHeight + kGapBelow};
}

QSize HomeTabletNavItem::minimumSizeHint() const { return {kPadding * 2 + kIconSize, kTileHeight + kGapBelow}; }

// Leaves out kGapBelow, so the lowest 5 pixels stay unpainted and separate stacked tiles.
QRect HomeTabletNavItem::tileRect() const { return QRect(0, 0, width(), kTileHeight); }

QRect HomeTabletNavItem::labelRect() const {
    const int left = kPadding + kIconSize + kGap;
    // At the minimum width of 46 the difference is negative; the clamp gives an empty rectangle,
    // leaving the icon alone.
    return QRect(left, 0, std::max(0, width() - left - kPadding), kTileHeight);
}

QString HomeTabletNavItem::displayedLabel() const {
    return QFontMetrics(fittedLabelFont()).elidedText(m_label, Qt::ElideRight, labelRect().width());
}

void HomeTabletNavItem::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect tile = tileRect();
    // The tint wins over the hover shade, also while a deselected tile is still fading out.
    if (m_tint > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(tile), kRadius, kRadius);
        p.fillPath(path, WidgetTones::withOpacity(theme.primary, 0.10 * m_tint));
    } else if (underMouse()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(tile), kRadius, kRadius);
        p.fillPath(path, WidgetTones::withOpacity(theme.onSurface, 0.04));
    }
    const QColor foreground = m_selected ? theme.primary : theme.icon;
    const QPixmap icon = AppIcons::pixmap(m_iconName, kIconSize, foreground);
    p.drawPixmap(kPadding, (kTileHeight - kIconSize) / 2, icon);
    p.setFont(fittedLabelFont());
    p.setPen(m_selected ? theme.primary : theme.bodyText);
    p.drawText(labelRect(), int(Qt::AlignVCenter | Qt::AlignLeft), displayedLabel());
}
