/*
 * Clicks the actions that the sections table paints in its rows and checks that each click reaches
 * its own callback with the right section. The painted actions aren't child widgets, so the test
 * asks the table for an action's rectangle and sends the mouse click to the view's viewport at
 * that spot. The callbacks share one log, which therefore checks the order of the clicks as well
 * as their targets. The window has to be exposed before rectangles are asked for.
 */
#include "features/classes/presentation/widgets/sections_data_table.h"

#include "core/widgets/tailwind_data_table.h"

#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

namespace {

DegreeModel section(qint64 id, const QString& title) {
    DegreeModel d;
    d.id = id;
    d.title = title;
    return d;
}

}  // namespace

TEST(SectionsDataTableTest, PaintedActions_ReachTheirCallbacks_DeletingRowShowsSpinner) {
    QWidget window;
    window.resize(1200, 600);
    QStringList log;
    // Each call builds a callback that keeps a reference to log, so log has to outlive the table's
    // use of it.
    auto logged = [&log](const char* what) {
        return [&log, what](const DegreeModel& d) { log << QString::fromLatin1(what) + QLatin1Char(' ') + d.title; };
    };
    // The {3} names the section being deleted by id, not by row: id 3 is Maternelle in row 2.
    auto* sections = new SectionsDataTable(
        {section(1, QStringLiteral("Primaire")), section(2, QStringLiteral("Secondaire")),
         section(3, QStringLiteral("Maternelle"))},
        std::nullopt, logged("select"), logged("courses"), logged("edit"), logged("delete"), {3}, &window);
    sections->resize(1200, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* table = sections->findChild<TailwindDataTable*>(QStringLiteral("sectionsTable"));
    ASSERT_TRUE(table);
    QWidget* viewport = table->view()->viewport();

    for (const auto& [row, name] : QList<std::pair<int, QString>>{{1, QStringLiteral("sectionEditButton")},
                                                                  {0, QStringLiteral("sectionDeleteButton")},
                                                                  {1, QStringLiteral("sectionViewCoursesButton")}}) {
        const QRect spot = table->actionRect(row, name);
        ASSERT_FALSE(spot.isEmpty()) << name.toStdString();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, spot.center());
    }
    EXPECT_EQ(log, (QStringList{QStringLiteral("edit Secondaire"), QStringLiteral("delete Primaire"),
                                QStringLiteral("courses Secondaire")}));

    // the section being deleted has its spinner and no actions
    EXPECT_TRUE(table->actionRect(2, QStringLiteral("sectionEditButton")).isEmpty());
    EXPECT_NE(table->findChild<QWidget*>(QStringLiteral("sectionDeletingSpinner")), nullptr);
}
