// Courses grouped by study domain and sub-domain, numbered across the list, and the grouped
// table that shows them.
#include "features/courses/domain/course_table_grouping.h"
#include "features/courses/presentation/widgets/course_grouped_table.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardItemModel>

#include <QAbstractItemModelTester>

namespace {

// Malformed text makes the parser throw, so a typing error in a literal ends the test instead of
// giving an empty record.
CourseModel course(const char* json) { return CourseModel::fromJson(boost::json::parse(json)); }
StudyDomainModel domain(const char* json) { return StudyDomainModel::fromJson(boost::json::parse(json)); }

// "D:title", "S:title", "3 title" for headers and numbered courses.
QStringList describe(const QList<CourseTableRow>& rows) {
    // Rows become short strings so that a whole layout can be compared in one expression, with
    // order, headers and numbers together.
    QStringList out;
    for (const CourseTableRow& r : rows) {
        switch (r.kind) {
            case CourseTableRowKind::domainHeader:
                // A header may have no domain, when the id of the group is not among the known
                // ones; "?" keeps such a row visible in a failure message.
                out << QStringLiteral("D:") + (r.domain ? r.domain->title : QStringLiteral("?"));
                break;
            case CourseTableRowKind::subDomainHeader:
                out << QStringLiteral("S:") + (r.subDomain ? r.subDomain->title : QStringLiteral("?"));
                break;
            case CourseTableRowKind::course:
                // The numbers expected below start at 1, so a 0 in the output would betray a
                // course row without a number.
                out << QString::number(r.number.value_or(0)) + QStringLiteral(" ") + r.course->title;
                break;
        }
    }
    return out;
}

}  // namespace

TEST(CourseTableGrouping, BuildRows_DomainsSubDomainsDirectThenOthers_NumberedAcross) {
    // Sciences has both a uuid and a number because the sub-domains below refer to it in both
    // ways. The two forms must lead to one group, not two.
    const QList<StudyDomainModel> domains{
        domain(R"({"id":7,"uuid":"7a7a7a7a-0000-4000-8000-000000000007","title":"Sciences","order":2})"),
        domain(R"({"id":8,"title":"Langues","order":1})"),
        domain(R"({"id":9,"title":"Arts"})")};
    // The courses are listed out of order on purpose. Physique, Algèbre and Géométrie carry no
    // domain id of their own and reach Sciences through their sub-domain; Biologie names the
    // domain directly; Dessin and Chant name nothing.
    const QList<CourseModel> courses{
        course(R"({"id":1,"title":"Dessin"})"),
        course(R"({"id":2,"title":"Physique","study_sub_domain_id":70,)"
               R"("study_sub_domain":{"id":70,"title":"Sciences physiques","order":2,)"
               R"("study_domain_id":"7a7a7a7a-0000-4000-8000-000000000007"}})"),
        course(R"({"id":3,"title":"Algèbre","study_sub_domain_id":71,)"
               R"("study_sub_domain":{"id":71,"title":"Mathématiques","order":1,"study_domain_id":7}})"),
        course(R"({"id":4,"title":"Géométrie","study_sub_domain_id":71,)"
               R"("study_sub_domain":{"id":71,"title":"Mathématiques","order":1,"study_domain_id":7}})"),
        course(R"({"id":5,"title":"Biologie","study_domain_id":7})"),
        course(R"({"id":6,"title":"Anglais","study_domain_id":8})"),
        course(R"({"id":7,"title":"Musique","study_domain_id":9})"),
        course(R"({"id":8,"title":"Chant"})")};

    // Inside Sciences the sub-domains come first, by their order (Mathématiques 1, Sciences
    // physiques 2), and the direct course Biologie follows as number 6. The numbering does not
    // restart at a header, so the courses without a domain go on with 7 and 8.
    const QList<CourseTableRow> rows = CourseTableGrouping::buildRows(courses, domains);

    // Arts has no order (0) and comes first; Langues (1) before Sciences (2); courses without a
    // domain come last, by title, without a header.
    EXPECT_EQ(describe(rows), (QStringList{"D:Arts", "1 Musique", "D:Langues", "2 Anglais", "D:Sciences",
                                           "S:Mathématiques", "3 Algèbre", "4 Géométrie", "S:Sciences physiques",
                                           "5 Physique", "6 Biologie", "7 Chant", "8 Dessin"}));
}

// The same two courses are grouped once with their domain known and once without, to show that an
// unknown id still keeps them together.
TEST(CourseTableGrouping, BuildRows_UnknownDomainId_OwnGroupWithoutDomain) {
    const QList<CourseModel> courses{course(R"({"id":1,"title":"Latin","study_domain_id":42})"),
                                     course(R"({"id":2,"title":"Grec","study_domain_id":42})")};

    const auto withKnown = CourseTableGrouping::buildRows(courses, {domain(R"({"id":42,"title":"Anciennes"})")});
    const auto unknown = CourseTableGrouping::buildRows(courses, {});

    EXPECT_EQ(describe(withKnown), (QStringList{"D:Anciennes", "1 Grec", "2 Latin"}));
    // One header and two courses. The header is there although it has no domain to show, so the
    // view has to cope with an empty one.
    ASSERT_EQ(unknown.size(), 3);
    EXPECT_EQ(unknown[0].kind, CourseTableRowKind::domainHeader);
    EXPECT_FALSE(unknown[0].domain);
    // enrichForGrouping() fills in the relation on the courses themselves: each had just the id
    // 42, and the first now has the domain with its title.
    const auto enriched = CourseTableGrouping::enrichForGrouping(courses, {domain(R"({"id":42,"title":"Anciennes"})")});
    ASSERT_TRUE(enriched[0].studyDomain);
    EXPECT_EQ(enriched[0].studyDomain->title, QStringLiteral("Anciennes"));
}

// The comparison orders courses within their group and does not move the groups. By falling id, B
// (2) precedes A (1) under the header, and D (4) precedes C (3) among those without a domain,
// which still come last.
TEST(CourseTableGrouping, BuildRows_CompareCourses_ReplacesTitleOrderEverywhere) {
    const QList<CourseModel> courses{course(R"({"id":1,"title":"A","study_domain_id":5})"),
                                     course(R"({"id":2,"title":"B","study_domain_id":5})"),
                                     course(R"({"id":3,"title":"C"})"), course(R"({"id":4,"title":"D"})")};
    const auto byIdDesc = [](const CourseModel& a, const CourseModel& b) { return a.id > b.id; };

    const auto rows = CourseTableGrouping::buildRows(courses, {domain(R"({"id":5,"title":"X"})")}, byIdDesc);

    EXPECT_EQ(describe(rows), (QStringList{"D:X", "1 B", "2 A", "3 D", "4 C"}));
    // No courses give no rows at all, not even a header.
    EXPECT_TRUE(CourseTableGrouping::buildRows({}, {}).isEmpty());
}

// The base widths 100 and 300 add up to 400. With 800 available each is doubled, to 200 and 600;
// with 300 there is no room, so they stay as they are and do not shrink. An empty list stays
// empty, with no sum to divide by.
TEST(CourseGroupedTable, EffectiveWidths_GrowInProportionOnlyWithRoom) {
    EXPECT_EQ(CourseGroupedTable::effectiveWidths({100, 300}, 800), (QList<double>{200, 600}));
    EXPECT_EQ(CourseGroupedTable::effectiveWidths({100, 300}, 300), (QList<double>{100, 300}));
    EXPECT_EQ(CourseGroupedTable::effectiveWidths({}, 300), QList<double>{});
}

TEST(CourseGroupedTable, Rows_GroupBarsSpanAllColumnsDataCellsPerColumn) {
    CourseGroupedTable table;
    // The tester watches the model's signals and indexes through all the calls below and, in fatal
    // mode, aborts at the first breach of the model rules. Declared after the table, it is
    // destroyed before the model it watches.
    QAbstractItemModelTester tester(table.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.setColumnWidths({60, 240, 100});
    table.setHeaderCells({QStringLiteral("N°"), QStringLiteral("Cours"), QStringLiteral("Points")});
    table.setAvailableWidth(800);
    // The data row has four cells for three columns. The extra one must not add a column or
    // disturb the others.
    table.setRows({CourseGroupedTableGroupRow{QStringLiteral("Sciences"), QColor(0xdbeafe), QFont(), QColor()},
                   CourseGroupedTableDataRow{{QStringLiteral("1"), QStringLiteral("Algèbre"), QStringLiteral("20"),
                                              QStringLiteral("de trop")}}});
    QCoreApplication::processEvents();  // the layout runs once the changes are made

    EXPECT_EQ(table.model()->rowCount(), 2);
    EXPECT_EQ(table.model()->columnCount(), 3);
    // The bar covers all three columns from column 0, while a data row keeps a span of 1. Without
    // the span the title would be confined to the narrow first column.
    EXPECT_EQ(table.columnSpan(0, 0), 3);
    EXPECT_EQ(table.columnSpan(1, 0), 1);
    EXPECT_EQ(table.model()->index(0, 0).data().toString(), QStringLiteral("Sciences"));
    EXPECT_EQ(table.model()->index(1, 2).data().toString(), QStringLiteral("20"));
    // 60, 240 and 100 add up to 400, half of the 800 available, so the second column grows from
    // 240 to 480.
    EXPECT_EQ(table.columnWidth(1), 480);
    EXPECT_EQ(table.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cours"));
}

// The course grids bring their own model (cells are edited there): its bars span the table, its
// rows are at least 48 high, and both follow the model's changes.
TEST(CourseGroupedTable, CallersModel_BarsAndHeightsFollowItsRows) {
    // Declared before the table, the model is destroyed after it, so the table does not outlive
    // the rows it shows.
    QStandardItemModel rows(0, 2);
    // The role on the first item is what marks a row as a bar. The second item is blank and merely
    // fills the other column. The model takes ownership of the items once the row is added.
    const auto bar = [](const QString& label) {
        auto* item = new QStandardItem(label);
        item->setData(true, CourseGroupedTable::GroupRowRole);
        return QList<QStandardItem*>{item, new QStandardItem};
    };
    rows.appendRow(bar(QStringLiteral("Sciences")));
    rows.appendRow({new QStandardItem(QStringLiteral("Algèbre")), new QStandardItem(QStringLiteral("20"))});
    CourseGroupedTable table;
    table.setModel(&rows);
    table.setColumnWidths({100, 300});
    table.setAvailableWidth(800);
    QCoreApplication::processEvents();  // the layout runs once the changes are made

    EXPECT_EQ(table.columnSpan(0, 0), 2);
    EXPECT_EQ(table.columnSpan(1, 0), 1);
    EXPECT_EQ(table.columnWidth(0), 200);
    // A bar is exactly 48 high; for a data row 48 is a minimum, so its content may make it taller.
    EXPECT_EQ(table.rowHeight(0), 48);
    EXPECT_GE(table.rowHeight(1), 48);

    // The new bar takes row 1 and pushes the Algèbre row to row 2. The span has to be worked out
    // again for both: left as it was, the bar would be confined to one column.
    rows.insertRow(1, bar(QStringLiteral("Algèbre et géométrie")));
    QCoreApplication::processEvents();
    EXPECT_EQ(table.columnSpan(1, 0), 2);
    EXPECT_EQ(table.columnSpan(2, 0), 1);
}
