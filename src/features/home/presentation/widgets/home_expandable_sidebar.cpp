/*
 * Frames two ready-made child widgets, a full menu and a rail, under a header and animates the
 * width of the whole between expanded and collapsed. setExpanded() records the target state and
 * starts the animation; each new width, animated or set directly, ends in applyWidth(), which
 * resizes the frame, adapts the header and picks the child. The header and the child switch at
 * different widths: while expanding, the title returns at 140 pixels and the full menu follows at
 * 180.
 */
#include "features/home/presentation/widgets/home_expandable_sidebar.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/widgets/divider_line.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/home_icon_button.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr double kCompactBelow = 140;
// Below kCompactBelow the compact button shows the chevron only above this width, so the resting
// rail of 72 shows the menu icon and a frame at 100 shows the chevron.
constexpr double kChevronAbove = 76;
}  // namespace

SidebarHeader::SidebarHeader(double availableWidth, std::function<void()> onToggle, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeSidebarHeader"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(4);
    m_title = new ElidingLabel(QStringLiteral("Veltra SCHOOL"), this);
    m_title->setObjectName(QStringLiteral("homeSidebarTitle"));
    m_title->setProperty("role", "titleLarge");
    m_title->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
    row->addWidget(m_title, 1);
    m_collapse = HomeIconButton::create(QStringLiteral("homeSidebarCollapseButton"), QStringLiteral("chevron_left"),
                                        QStringLiteral("Réduire le menu"), onToggle, this);
    row->addWidget(m_collapse);
    m_compactButton = HomeIconButton::create(QStringLiteral("homeSidebarCompactButton"), QStringLiteral("menu"),
                                             QStringLiteral("Étendre le menu"), onToggle, this);
    m_compactButton->setFixedSize(40, 40);
    row->addWidget(m_compactButton);
    // Runs last because it touches the title and both buttons.
    setAvailableWidth(availableWidth);
}

QToolButton* SidebarHeader::toggleButton() const { return m_compact ? m_compactButton : m_collapse; }

void SidebarHeader::setAvailableWidth(double width) {
    m_compact = width < kCompactBelow;
    const int padding = m_compact ? 4 : 16;
    layout()->setContentsMargins(padding, 0, padding, 0);
    m_title->setVisible(!m_compact);
    m_collapse->setVisible(!m_compact);
    m_compactButton->setVisible(m_compact);
    if (m_compact) {
        static_cast<QHBoxLayout*>(layout())->setAlignment(m_compactButton, Qt::AlignCenter);
        const bool chevron = width > kChevronAbove;
        const QString icon = chevron ? QStringLiteral("chevron_left") : QStringLiteral("menu");
        const QString tip = chevron ? QStringLiteral("Réduire le menu") : QStringLiteral("Étendre le menu");
        // This runs for each animated width, so the icon is rebuilt only when its name changes.
        if (m_compactButton->property("iconName").toString() != icon) {
            m_compactButton->setIcon(AppIcons::icon(icon));
            m_compactButton->setProperty("iconName", icon);
        }
        m_compactButton->setToolTip(tip);
        m_compactButton->setAccessibleName(tip);
    }
}

HomeExpandableSidebar::HomeExpandableSidebar(bool isExpanded, std::function<void()> onToggle, QWidget* expandedChild,
                                             QWidget* collapsedChild, QWidget* parent)
    : QWidget(parent),
      m_expanded(isExpanded),
      m_width(isExpanded ? kExpandedWidth : kCollapsedWidth),
      m_expandedChild(expandedChild),
      m_collapsedChild(collapsedChild) {
    setObjectName(QStringLiteral("homeExpandableSidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 1, 0);  // room for the right border
    column->setSpacing(0);
    m_header = new SidebarHeader(m_width, std::move(onToggle), this);
    column->addWidget(m_header);
    auto* line = DividerLine::create(this);
    column->addWidget(line);
    auto* host = new QWidget(this);
    m_children = new QStackedLayout(host);
    m_children->setContentsMargins(0, 0, 0, 0);
    // The host becomes the parent and thereby the owner of both children, which must not be null.
    m_expandedChild->setParent(host);
    m_collapsedChild->setParent(host);
    m_children->addWidget(m_expandedChild);
    m_children->addWidget(m_collapsedChild);
    column->addWidget(host, 1);

    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { applyWidth(v.toInt()); });
    applyWidth(m_width);
}

void HomeExpandableSidebar::setExpanded(bool expanded) {
    if (expanded == m_expanded) return;
    m_expanded = expanded;
    const int target = expanded ? kExpandedWidth : kCollapsedWidth;
    // Stopping first keeps a running animation from writing further widths towards the old target.
    m_animation->stop();
    const int ms = Animations::duration(300);
    if (ms <= 0) {
        applyWidth(target);
        return;
    }
    applyWidth(m_width);  // collapsing shows the rail at once
    m_animation->setDuration(ms);
    // Starting from the current width lets a toggle halfway, say at 200, turn back from 200
    // without a jump.
    m_animation->setStartValue(m_width);
    m_animation->setEndValue(target);
    m_animation->start();
}

void HomeExpandableSidebar::setCurrentWidth(int width) {
    // A running animation would overwrite the given width at its next step.
    m_animation->stop();
    applyWidth(width);
}

bool HomeExpandableSidebar::showsExpandedChild() const { return m_children->currentWidget() == m_expandedChild; }

void HomeExpandableSidebar::applyWidth(int width) {
    m_width = width;
    setFixedWidth(width);
    m_header->setAvailableWidth(width);
    // Both conditions count: an expanding frame shows the rail at 179 and the full menu at 180,
    // while a collapsing one shows the rail even at 280 because m_expanded is already false.
    QWidget* shown = m_expanded && width >= kFullMenuMinWidth ? m_expandedChild : m_collapsedChild;
    if (m_children->currentWidget() != shown) m_children->setCurrentWidget(shown);
}

void HomeExpandableSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::current().background);
    // The line falls in the one-pixel right margin that the column layout leaves free, so no child
    // laid out there covers it.
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::current().divider);
}
