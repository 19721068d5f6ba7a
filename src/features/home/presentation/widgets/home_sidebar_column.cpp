/*
 * Builds one vertical sidebar column and keeps it in step with the signed-in user. The constructor
 * creates the header, the menu, the support footer and, for the desktop form, a student footer;
 * reload() then decides from one freshly loaded HomeNavContext what each of them shows. The same
 * reload() runs again when the context changes. Selection takes a separate path:
 * setSelectedIndex() hands the index to the menu and the support footer without reloading
 * anything.
 */
#include "features/home/presentation/widgets/home_sidebar_column.h"

#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_sidebar_header_area.h"
#include "features/home/presentation/widgets/home_student_sidebar_footer.h"

#include <QVBoxLayout>

HomeSidebarColumn::HomeSidebarColumn(Form form, int selectedIndex, std::function<void(int)> onPageSelected,
                                     QWidget* parent)
    : QWidget(parent), m_form(form) {
    setObjectName(form == Form::desktop ? QStringLiteral("homeDesktopSidebar")
                                        : QStringLiteral("homeTabletExpandedContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new HomeSidebarHeaderArea(this);
    column->addWidget(m_header);
    // The callback is passed on without a move because the support footer below takes the same
    // one.
    m_menu = new HomeMenuList(onPageSelected, this);
    // The menu alone has a stretch factor, so it takes the spare height and the footers stay at
    // the bottom.
    column->addWidget(m_menu, 1);
    m_supportFooter = new HomeCustomerSupportSidebarFooter(selectedIndex, onPageSelected, false, this);
    column->addWidget(m_supportFooter);
    if (form == Form::desktop) {
        m_studentFooter = new HomeStudentSidebarFooter(false, this);
        column->addWidget(m_studentFooter);
    }
    m_menu->setSelectedIndex(selectedIndex);
    HomeNavContext::followChanges(this, this, [this] { reload(); });
    // The first fill has to come after the children exist, since reload() uses m_header and m_menu
    // without a null check.
    reload();
}

void HomeSidebarColumn::setSelectedIndex(int selectedIndex) {
    m_menu->setSelectedIndex(selectedIndex);
    m_supportFooter->setSelectedIndex(selectedIndex);
}

void HomeSidebarColumn::reload() {
    const HomeNavContext context = HomeNavContext::load();
    using Kind = HomeSidebarHeaderArea::Kind;
    // A student who is also a super admin counts as a super admin: the section selector is shown
    // and the student footer hidden.
    const bool studentOnly = context.isStudent && !context.isSuperAdmin;
    // Only the desktop hides the school header from a student (its footer names the student).
    const bool headerHidden = m_form == Form::desktop && studentOnly;
    m_header->setKind(context.isSuperAdmin ? Kind::superAdmin : headerHidden ? Kind::none : Kind::school);
    m_menu->setItems(HomeAgentNavigation::menuFor(context, HomeAgentNavigation::termsLabel(this)));
    // Null in the tablet form, which never creates this footer.
    if (m_studentFooter) m_studentFooter->setVisible(studentOnly);
}
