/*
 * Stacks the header, the menu and two footers in one column and keeps them in step with the
 * navigation context. The constructor builds the widgets once; reload() then reads the context
 * again and adjusts the header kind, the menu items and the student footer's visibility. The
 * selected index travels separately, through setSelectedIndex().
 */
#include "features/home/presentation/widgets/home_desktop_sidebar.h"

#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_sidebar_header_area.h"
#include "features/home/presentation/widgets/home_student_sidebar_footer.h"

#include <QVBoxLayout>

HomeDesktopSidebar::HomeDesktopSidebar(int selectedIndex, std::function<void(int)> onPageSelected, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("homeDesktopSidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new HomeSidebarHeaderArea(this);
    column->addWidget(m_header);
    m_menu = new HomeMenuList(onPageSelected, this);
    // The stretch of 1 gives the menu the spare height, which keeps the footers at the bottom.
    column->addWidget(m_menu, 1);
    m_supportFooter = new HomeCustomerSupportSidebarFooter(selectedIndex, onPageSelected, false, this);
    column->addWidget(m_supportFooter);
    m_studentFooter = new HomeStudentSidebarFooter(false, this);
    column->addWidget(m_studentFooter);
    m_menu->setSelectedIndex(selectedIndex);
    HomeNavContext::followChanges(this, this, [this] { reload(); });
    reload();
}

void HomeDesktopSidebar::setSelectedIndex(int selectedIndex) {
    m_menu->setSelectedIndex(selectedIndex);
    m_supportFooter->setSelectedIndex(selectedIndex);
}

void HomeDesktopSidebar::reload() {
    const HomeNavContext context = HomeNavContext::load();
    using Kind = HomeSidebarHeaderArea::Kind;
    // A super admin who is also a student counts as super admin: studentOnly is false, the header
    // is superAdmin and the student footer is hidden.
    const bool studentOnly = context.isStudent && !context.isSuperAdmin;
    m_header->setKind(context.isSuperAdmin ? Kind::superAdmin : studentOnly ? Kind::none : Kind::school);
    m_menu->setItems(HomeAgentNavigation::menuFor(context, HomeAgentNavigation::termsLabel(this)));
    m_studentFooter->setVisible(studentOnly);
}
