/*
 * Stacks the app bar, the content host and the two-button bottom bar in one column, with the
 * drawer as an overlay outside that column. A tap only reports a menu index through the page
 * callback; the highlight moves when the index comes back through setSelectedIndex(), whose hook
 * updates both drawer and bar. Whether the user is a student decides what the second button shows
 * and opens, and is read again at each refresh of the bar.
 */
#include "features/home/presentation/widgets/home_mobile_layout.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/divider_line.h"
#include "shell/menu_helper.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/home/presentation/widgets/home_drawer.h"
#include "features/home/presentation/widgets/home_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* destination(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(24, 24));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
}  // namespace

HomeMobileLayout::HomeMobileLayout(int selectedIndex, OnPageSelected onPageSelected, QWidget* parent)
    : HomeShellLayout(selectedIndex, std::move(onPageSelected), parent) {
    setObjectName(QStringLiteral("homeMobileLayout"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The drawer does not exist yet; the callback reaches it through `this` only when the menu
    // button is pressed.
    createAppBar(true, [this] { openDrawer(); });
    column->addWidget(appBar());
    m_contentHost = HomeFrame::contentHost(this);
    column->addWidget(m_contentHost, 1);

    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("homeBottomBar"));
    auto* barColumn = new QVBoxLayout(m_bottomBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    auto* line = DividerLine::create(m_bottomBar);
    barColumn->addWidget(line);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 4);
    m_first = destination(QStringLiteral("homeBottomNav_0"), m_bottomBar);
    m_second = destination(QStringLiteral("homeBottomNav_1"), m_bottomBar);
    row->addWidget(m_first);
    row->addWidget(m_second);
    barColumn->addLayout(row);
    column->addWidget(m_bottomBar);
    connect(m_first, &QToolButton::clicked, this, [this] {
        // A click has already toggled the checkable button. The refresh puts the check marks back
        // to the current index, so a tap on the selected button, or one that changes no page,
        // leaves the bar right.
        refreshBottomBar();
        m_onPageSelected(0);
    });
    connect(m_second, &QToolButton::clicked, this, [this] {
        refreshBottomBar();
        // The target follows the `m_student` value that the refresh just above has read: 30 for a
        // student, else 1.
        m_onPageSelected(m_student ? 30 : 1);
    });

    // Above everything else of the layout; hidden until opened.
    m_drawer = new HomeDrawer(m_onPageSelected, selectedIndex, this);
    HomeNavContext::followChanges(this, this, [this] { refreshBottomBar(); });
    refreshBottomBar();
}

void HomeMobileLayout::openDrawer() { m_drawer->open(); }

// Pages without a button of their own count as the first position: index 12 gives 0 for everyone,
// and index 30 gives 1 for a student but 0 for others.
int HomeMobileLayout::bottomSelectedPosition() const {
    if (m_student) return selectedIndex() == 30 ? 1 : 0;
    return selectedIndex() == 1 ? 1 : 0;
}

void HomeMobileLayout::selectedIndexChanged() {
    m_drawer->setSelectedIndex(selectedIndex());
    refreshBottomBar();
}

void HomeMobileLayout::refreshBottomBar() {
    // Must come first, because bottomSelectedPosition() below chooses its index by this flag.
    m_student = MenuHelper::isStudent();
    const int selected = bottomSelectedPosition();
    const AppTheme& theme = AppTheme::current();
    struct Item {
        QString label, filled, outlined;
    };
    const Item items[2] = {
        {QStringLiteral("Accueil"), QStringLiteral("home"), QStringLiteral("home_outlined")},
        m_student ? Item{QStringLiteral("Ma situation"), QStringLiteral("badge"), QStringLiteral("badge_outlined")}
                  : Item{QStringLiteral("Profil"), QStringLiteral("person"), QStringLiteral("person_outline")},
    };
    QToolButton* buttons[2] = {m_first, m_second};
    for (int i = 0; i < 2; ++i) {
        const bool on = selected == i;
        buttons[i]->setText(items[i].label);
        buttons[i]->setAccessibleName(items[i].label);
        buttons[i]->setChecked(on);
        // The selected button gets the filled icon in the primary colour, the other the outlined
        // one. For a student on index 30, `selected` is 1, so the second shows "badge" and the
        // first "home_outlined".
        buttons[i]->setIcon(AppIcons::icon(on ? items[i].filled : items[i].outlined, on ? theme.primary : theme.icon));
        buttons[i]->setProperty("iconName", on ? items[i].filled : items[i].outlined);
    }
}
