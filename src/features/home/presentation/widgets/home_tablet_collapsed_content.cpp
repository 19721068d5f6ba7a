/*
 * Shows the user's menus as a scrolling column of icon buttons, with footers fixed below it.
 * reload() builds a HomeRail from the navigation context and recreates the buttons only when the
 * destinations differ; it also adds or removes the student footer. Buttons are addressed by
 * position and pages by menu index, and m_rail translates between the two. A tap only reports the
 * menu index through the callback: the highlight follows m_selectedIndex, which changes in
 * setSelectedIndex().
 */
#include "features/home/presentation/widgets/home_tablet_collapsed_content.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"
#include "features/home/presentation/widgets/home_student_sidebar_footer.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kRailWidth = 72;
}

HomeTabletCollapsedContent::HomeTabletCollapsedContent(int selectedIndex, std::function<void(int)> onPageSelected,
                                                       QWidget* parent)
    : QWidget(parent), m_selectedIndex(selectedIndex), m_onPageSelected(std::move(onPageSelected)) {
    setObjectName(QStringLiteral("homeCollapsedRail"));
    setMinimumWidth(kRailWidth - 1);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("homeRailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_railBody = new QWidget(scroll);
    m_railColumn = new QVBoxLayout(m_railBody);
    m_railColumn->setContentsMargins(0, 8, 0, 8);
    m_railColumn->setSpacing(4);
    // This trailing stretch keeps the icons at the top; the buttons are later inserted in front of
    // it.
    m_railColumn->addStretch();
    scroll->setWidget(m_railBody);
    m_column->addWidget(scroll, 1);
    // The member is passed because the constructor's parameter was already moved from in the
    // initialiser list.
    m_supportFooter = new HomeCustomerSupportSidebarFooter(selectedIndex, m_onPageSelected, true, this);
    m_column->addWidget(m_supportFooter);
    HomeNavContext::followChanges(this, this, [this] { reload(); });
    reload();
}

void HomeTabletCollapsedContent::reload() {
    const HomeNavContext context = HomeNavContext::load();
    HomeRail rail = HomeTabletNavDestinations::build(context.isStudent, context.isSuperAdmin, context.permissions,
                                                     HomeAgentNavigation::termsLabel(this));
    // Context changes that leave the destinations alone keep the existing buttons. m_built forces
    // the first build even when the rail is empty and so equals the initial one.
    if (!m_built || rail.destinations != m_rail.destinations) {
        m_rail = std::move(rail);
        rebuildButtons();
    }
    // This footer exists only while the user is a student. It is added last, which puts it below
    // the support footer, and the pointer is cleared on removal so that a later student session
    // creates a new one.
    if (context.isStudent && !m_studentFooter) {
        m_studentFooter = new HomeStudentSidebarFooter(true, this);
        m_column->addWidget(m_studentFooter);
    } else if (!context.isStudent && m_studentFooter) {
        m_studentFooter->hide();
        m_studentFooter->deleteLater();
        m_studentFooter = nullptr;
    }
}

// Replaces all buttons with one for each destination, in rail order. The old ones are hidden first
// because deleteLater() leaves them in the layout until the event loop runs; the new ones go in
// from index 0, ahead of them.
void HomeTabletCollapsedContent::rebuildButtons() {
    m_built = true;
    for (QToolButton* b : m_buttons) {
        b->hide();
        b->deleteLater();
    }
    m_buttons.clear();
    const AppTheme& theme = AppTheme::current();
    const QString style = QStringLiteral(
                              "QToolButton { border-radius: 16px; padding: 4px 14px; }"
                              "QToolButton:checked { background: %1; }")
                              .arg(WidgetTones::css(WidgetTones::withOpacity(theme.primary, 0.14)));
    for (int position = 0; position < m_rail.destinations.size(); ++position) {
        const HomeRailDestination& d = m_rail.destinations[position];
        auto* button = new QToolButton(m_railBody);
        button->setObjectName(QStringLiteral("homeRailItem_%1").arg(position));
        button->setProperty("menuIndex", d.menuIndex);
        button->setToolTip(d.label);
        button->setAccessibleName(d.label);
        button->setCheckable(true);
        // No button is checked when the selected menu is not on the rail, a state that an
        // exclusive group would not allow.
        button->setAutoExclusive(false);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(style);
        // Capturing the position is enough, since the buttons are rebuilt whenever m_rail is
        // replaced.
        connect(button, &QToolButton::clicked, this, [this, position] { tapped(position); });
        m_railColumn->insertWidget(position, button, 0, Qt::AlignHCenter);
        m_buttons << button;
    }
    refreshSelection();
}

// The index is stored even if this rail has no icon for it, so the highlight appears if a later
// reload brings that menu in.
void HomeTabletCollapsedContent::setSelectedIndex(int selectedIndex) {
    m_selectedIndex = selectedIndex;
    m_supportFooter->setSelectedIndex(selectedIndex);
    refreshSelection();
}

// Translates the selected menu index into a button position, or nothing when the rail lacks that
// menu. On the full agent list, for example, menu 40 is at position 7.
std::optional<int> HomeTabletCollapsedContent::selectedPosition() const {
    const std::optional<int> position = m_rail.positionOf(m_selectedIndex);
    if (!position || *position < 0 || *position >= m_rail.destinations.size()) return std::nullopt;
    return position;
}

void HomeTabletCollapsedContent::refreshSelection() {
    const std::optional<int> selected = selectedPosition();
    const AppTheme& theme = AppTheme::current();
    for (int i = 0; i < m_buttons.size(); ++i) {
        // An empty optional equals no integer, so without a selected position this unchecks every
        // button.
        const bool on = selected == i;
        // Indexing by button is valid because rebuildButtons() makes exactly one button for each
        // destination, in the same order.
        const HomeRailDestination& d = m_rail.destinations[i];
        m_buttons[i]->setChecked(on);
        m_buttons[i]->setIcon(AppIcons::icon(on ? d.selectedIcon : d.icon, on ? theme.primary : theme.icon));
    }
}

void HomeTabletCollapsedContent::tapped(int position) {
    // The click has already toggled the checkable button, so its state is put back from
    // m_selectedIndex before the page is told.
    refreshSelection();  // the home page decides what is selected
    if (const std::optional<int> index = m_rail.menuIndexAt(position); index && m_onPageSelected)
        m_onPageSelected(*index);
}
