/*
 * Clicks through from a menu page to the pages behind it and hands each one back as a widget. Role
 * and menu index pick a list of PageDetail values, whose stored functions do nothing until the
 * walk calls them. Each function looks its widgets up by object name on the current screen, so the
 * menu's page must already be open when it runs. The tabs are listed from the live tab bar, hence
 * only after the detail itself has been opened. Whatever can't be found or reached gives nullptr.
 */
#include "support/page_details.h"

#include "support/test_support.h"

#include "core/widgets/tailwind_data_table.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

using Role = DemoAccount::Role;

// The first row of the table `tableName` on screen, clicked once it has rows; gives `pageName`.
PageDetail firstRow(const QString& name, const QString& tableName, const QString& pageName) {
    // Captures by value: the function is stored in the PageDetail and runs long after these
    // arguments are gone.
    return {name, [=](DemoMenuWalk&) -> QWidget* {
                auto* table = ScreenState::waitFor<TailwindDataTable>(tableName);
                // The table can be on screen before its rows are loaded, so a row is awaited for
                // up to 20 s. A list that stays empty gives nullptr rather than a click on
                // nothing.
                if (!table || !TestSupport::waitUntil([&] { return table->model()->rowCount() > 0; }, 20'000))
                    return nullptr;
                QTableView* view = table->view();
                // visualRect is in the viewport's coordinates, so the click goes to the viewport,
                // not to the view around it.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(table->model()->index(0, 0)).center());
                return ScreenState::waitFor(pageName);
            }};
}

// The first widget named `cardName` on screen (a card of a list), clicked; gives `pageName`.
PageDetail firstCard(const QString& name, const QString& cardName, const QString& pageName) {
    return {name, [=](DemoMenuWalk&) -> QWidget* {
                QWidget* card = ScreenState::waitFor(cardName);
                if (!card) return nullptr;
                QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
                return ScreenState::waitFor(pageName);
            }};
}

// `detail` whose page has the tab bar (or tab widget) `tabBar`: each other tab of it is opened in
// turn, giving that same page.
PageDetail withTabs(PageDetail detail, const QString& tabBar, const QString& page) {
    detail.tabBar = tabBar;
    detail.tabPage = page;
    return detail;
}

// The name may belong to a bare QTabBar or to a QTabWidget that owns its bar; callers get the bar
// either way.
QTabBar* tabBarShown(const QString& name) {
    if (auto* bar = ScreenState::shown<QTabBar>(name)) return bar;
    auto* tabs = ScreenState::shown<QTabWidget>(name);
    return tabs ? tabs->tabBar() : nullptr;
}

}  // namespace

namespace PageDetails {

// The same index can lead elsewhere for another role: 4 opens a class for administrators and
// teachers, 5 opens a course for teachers alone. Any other pair gives an empty list.
QList<PageDetail> of(Role role, int menuIndex) {
    const bool school = role == Role::administrator || role == Role::teacher;
    if (school && menuIndex == 4) {
        const QString page = QStringLiteral("classRoomDetailContent");
        return {withTabs(firstRow(QStringLiteral("première classe"), QStringLiteral("classesTable"), page),
                         QStringLiteral("classTabs"), page)};
    }
    if (role == Role::teacher && menuIndex == 5) {
        const QString page = QStringLiteral("courseDetailContent");
        return {withTabs(firstCard(QStringLiteral("premier cours"), QStringLiteral("teacherCourseCard"), page),
                         QStringLiteral("courseWorkspaceTabs"), page)};
    }
    if (role == Role::administrator && menuIndex == 9) {
        const QString page = QStringLiteral("studentDetailContent");
        return {withTabs(firstRow(QStringLiteral("premier élève"), QStringLiteral("studentsTable"), page),
                         QStringLiteral("studentDetailTabs"), page)};
    }
    if (role == Role::administrator && menuIndex == 10)
        return {
            firstRow(QStringLiteral("premier agent"), QStringLiteral("agentsTable"), QStringLiteral("agentDetail"))};
    return {};
}

QList<PageDetail> otherTabs(const PageDetail& detail) {
    QList<PageDetail> out;
    if (detail.tabBar.isEmpty()) return out;
    QTabBar* bar = tabBarShown(detail.tabBar);
    if (!bar) return out;
    for (int i = 0; i < bar->count(); ++i) {
        // The current tab was already measured with the page itself; hidden or disabled tabs can't
        // be clicked by a user.
        if (i == bar->currentIndex() || !bar->isTabVisible(i) || !bar->isTabEnabled(i)) continue;
        // The ampersand marks a keyboard mnemonic: "&Notes" is compared and reported as "Notes".
        const QString label = bar->tabText(i).remove(u'&');
        out.append({QStringLiteral("onglet ") + label,
                    [label, barName = detail.tabBar, page = detail.tabPage](DemoMenuWalk&) -> QWidget* {
                        QTabBar* shown = tabBarShown(barName);
                        if (!shown) return nullptr;
                        // Looked up again by label at the time of the click, so no pointer or
                        // index from the listing has to stay valid while the earlier tabs are
                        // opened. With two equal labels the first one is clicked.
                        for (int t = 0; t < shown->count(); ++t) {
                            if (shown->tabText(t).remove(u'&') != label) continue;
                            QTest::mouseClick(shown, Qt::LeftButton, {}, shown->tabRect(t).center());
                            return ScreenState::waitFor(page);
                        }
                        return nullptr;
                    }});
    }
    return out;
}

}  // namespace PageDetails
